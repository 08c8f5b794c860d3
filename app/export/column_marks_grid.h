// A one-row grid of column marks: one cell per column of the analysis table, headed by the
// column's header; a click on a cell marks it ("x"), a second click clears it. The exports and
// the group statistics read from it which columns to handle.
#pragma once

#include <QStringList>
#include <QTableWidget>
#include <QVector>

namespace vsq::app {

class ColumnMarksGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit ColumnMarksGrid(QWidget* parent = nullptr);

    // One cell per header, in order. A column whose header was already shown keeps its mark
    // (the first earlier column of that name gives it); the others start unmarked.
    void setColumns(const QStringList& headers);
    QStringList columns() const { return m_headers; }

    // The headers of the marked columns, in column order.
    QStringList marks() const;
    // The indexes (from 0) of the marked columns, ascending.
    QVector<int> markedIndexes() const;
    bool isMarked(int column) const;

    // Marks or clears every column named `header` (exact text); false when there is none.
    bool setMarked(const QString& header, bool marked);
    // "tout décocher".
    void clearMarks();

    // The text of a marked cell.
    static QString markText();

signals:
    void marksChanged();

private:
    void toggle(int column);
    void setMarkedAt(int column, bool marked);

    QStringList m_headers;
};

} // namespace vsq::app
