// The XY window's table of straight lines (rows 1 to 6): a click makes a row current, a click in
// "?" switches the row on or off, a right click in the colour cell chooses its colour; the
// colour cells are painted in their own colour and the current row's cells from "at" on in
// white on maroon.
#pragma once

#include "engine/text_grid.h"

#include <QColor>
#include <QTableView>

#include <functional>

namespace vsq::app {

class TextGridModel;

namespace xyLine {
inline constexpr int kNumber = 0;
inline constexpr int kColour = 1; // RGB integer, red in the low byte
inline constexpr int kWidth = 2;  // "ep", pixels
inline constexpr int kActive = 3; // "?": "x" draws the row
inline constexpr int kText = 4;
inline constexpr int kAngle = 5; // "at", degrees, written by each drawing
inline constexpr int kX1 = 6;    // data units
inline constexpr int kY1 = 7;
inline constexpr int kX2 = 8;
inline constexpr int kY2 = 9;
inline constexpr int kTextX = 10; // thousandths; 0, 0: no text
inline constexpr int kTextY = 11;
inline constexpr int kCount = 12;
} // namespace xyLine

class XyLineTable : public QTableView {
    Q_OBJECT
public:
    // `lines` is the document's line table (header row, then rows 1 to 6); it outlives the view.
    XyLineTable(engine::TextGrid& lines, QWidget* parent = nullptr);

    // The current row, 1 to 6.
    int currentLine() const { return m_current; }
    void setCurrentLine(int line);
    // "Positionnement des textes": the view selects whole rows.
    void setSelectsRows(bool rows);
    // The grid's cells changed behind the view (a drawing wrote the angles, a file was read).
    void refresh();
    // A right click in the colour cell of `line`: the chooser, then the cell. False when
    // cancelled.
    bool chooseColour(int line);
    // A click in "?": "x" on, empty off.
    void toggleActive(int line);

    // Replaceable for tests: the colour chooser (an invalid colour cancels).
    std::function<QColor(const QColor& initial)> colourChooser;

signals:
    // A click or an edit changed the table or the current row: the drawing follows.
    void edited();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    class Model;
    engine::TextGrid& m_lines;
    Model* m_model = nullptr;
    int m_current = 1;
    bool m_refreshing = false; // cellsChanged() repaints; it is not an edit
};

} // namespace vsq::app
