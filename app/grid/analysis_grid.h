// The analysis grid: the table's cells as the user edits them. Typing rules (decimal mark,
// cell formulas, "Groupe" digits, Piper letters), the selection columns' double-click and
// right-click, Suppr, F9, the mouse wheel and the help lines.
#pragma once

#include <QTableView>

#include <functional>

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
    // The three help lines for a column.
    QStringList helpLines(int column) const;

signals:
    // Cells changed through the grid (the table is modified).
    void cellsEdited();
    // The mouse moved over a column: its three help lines.
    void helpLinesChanged(const QStringList& lines);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    char ask(const QString& title, const QString& message, const QString& letters,
             const QString& yes = {}, const QString& no = {});
    QString header(int column) const;

    AppSession& m_session;
    InterfaceTexts& m_texts;
    AnalysisTableModel* m_model;
};

} // namespace vsq::app
