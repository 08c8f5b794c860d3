// The XY window's table of straight lines (rows 1 to 6): a click makes a row current, a click in
// "?" switches the row on or off, a right click in the colour cell chooses its colour; the
// colour cells are painted in their own colour and the current row's cells from "at" on in
// white on maroon.
#pragma once

#include "engine/document.h"
#include "engine/text_grid.h"

#include <QColor>
#include <QTableView>

#include <functional>

namespace vsq::app {

namespace xyLine = engine::xyLineColumn;

class TextGridModel;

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
