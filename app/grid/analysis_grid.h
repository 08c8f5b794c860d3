// The analysis grid: the table's cells as the user edits them. Typing rules (decimal mark,
// cell formulas, "Groupe" digits, Piper letters), the selection columns' double-click and
// right-click, Suppr, F9, the mouse wheel and the help lines.
#pragma once

#include "engine/feedback.h"

#include <QTableView>

#include <functional>

class QToolButton;

namespace vsq::engine {
class Feedback;
}

namespace vsq::app {

struct AppSession;
class AnalysisTableModel;
class InterfaceTexts;

class AnalysisGrid : public QTableView {
    Q_OBJECT
public:
    AnalysisGrid(AppSession& session, InterfaceTexts& texts, AnalysisTableModel* model,
                 QWidget* parent = nullptr);

    // The legend's current group row (1 to 30), for "Groupe" toggles and help lines.
    std::function<int()> legendRow;
    // Where notices and questions of the cell formulas go.
    engine::Feedback* feedback = nullptr;

    // The current analysis (table row, 1 to N; 0 without one) and column.
    int currentAnalysis() const;
    int currentColumnIndex() const;
    void setCurrentCell(int tableRow, int column);

    // The text a value typed into (row, column) becomes when confirmed in place.
    QString confirmedText(int tableRow, int column, const QString& typed) const;
    // Writes a confirmed text and tells the window (modified flag, repaint).
    void writeCell(int tableRow, int column, const QString& text);

    // The double-click and right-click actions on a data cell, by its column.
    void doubleClickCell(int tableRow, int column);
    void setColumnForAll(int column);
    // Suppr and F9.
    void clearSelection();
    void copyDown();
    // Esc and Ctrl+Z: a beep, and the current cell takes back the text it held when it became
    // current (in place or while its editor is open).
    void restoreHeldValue();
    QString heldValue() const { return m_held; }
    // The small button over the grid's corner ("F1 ...Esc"): big or normal grid.
    QToolButton* sizeButton() const { return m_sizeButton; }
    // Fixed (non-scrolling) columns, 0 to 5 ("n" to "Groupe"), drawn by a second view laid
    // over the left of the grid that shares its model and selection.
    void setFixedColumns(int count);
    int fixedColumns() const { return m_fixed; }
    // A double-click on a header: "n", "Nom", "Libellé", "Date" or "Groupe" fix 1 to 5 columns,
    // one fewer when that many (or more, from "Libellé" on) are already fixed.
    void headerDoubleClicked(int column);

    // The three help lines for a column.
    QStringList helpLines(int column) const;

signals:
    // Cells changed through the grid (the table is modified).
    void cellsEdited();
    // The mouse moved over a column: its three help lines.
    void helpLinesChanged(const QStringList& lines);
    // Right click on a column without a command of its own: PHREEQC for analysis `row`.
    void phreeqcRequested(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;

private:
    // The cell became current: its text is held for Esc.
    void holdCurrentValue();
    // Arrows and Page Up/Down start from the top-left visible cell when the current cell has
    // scrolled out of view.
    void currentIntoView();
    engine::Answer ask(const QString& title, const QString& message, const QString& letters,
                       const QString& yes = {}, const QString& no = {});
    QString header(int column) const;

    AppSession& m_session;
    InterfaceTexts& m_texts;
    void placeFixedView();

    AnalysisTableModel* m_model;
    QTableView* m_fixedView = nullptr;
    QToolButton* m_sizeButton = nullptr;
    int m_fixed = 0;
    // The text of the current cell when it became current, and that cell (table row, column).
    QString m_held;
    int m_heldRow = 0;
    int m_heldColumn = -1;
    // The painted current cell (model row, column) when a reset began.
    int m_resetRow = -1;
    int m_resetColumn = -1;
};

} // namespace vsq::app
