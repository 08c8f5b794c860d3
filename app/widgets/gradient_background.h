// The gradient background of the main window, the group window, the image export dialog and the
// message dialog: 256 horizontal bands from the top colour to the bottom colour.
#pragma once

#include <QColor>

#include <vector>

class QPainter;
class QRect;

namespace vsq::app {

struct GradientBand {
    int top = 0;    // first row, pixels from the top of the client area
    int bottom = 0; // row after the last
    QColor colour;
};

// Band i of 0..255 spans rows i*h/256 to (i+1)*h/256 and has each of red, green and blue at
// c1 + (c2 - c1)*i/255, both divisions rounded to the nearest integer.
std::vector<GradientBand> gradientBands(int height, const QColor& top, const QColor& bottom);

// Fills `area` with the bands (solid, no outline).
void paintGradient(QPainter& painter, const QRect& area, const QColor& top, const QColor& bottom);

// The two pairs of colours the windows use.
inline const QColor kWindowTop{133, 242, 248};
inline const QColor kWindowBottom{21, 95, 185};
inline const QColor kDialogTop{0, 0, 140};
inline const QColor kDialogBottom{28, 205, 208};

} // namespace vsq::app
