// The column marks grid.
#include "column_marks_grid.h"

#include <QHash>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace vsq::app {

namespace {
// Height of the grid: its header and one row, in pixels, plus room for a scroll bar.
constexpr int kScrollBarRoom = 20;
// Width of a mark cell, in pixels; the header text may widen it.
constexpr int kMinimumCellWidth = 36;
} // namespace

// One row and no columns until setColumns(); cells cannot be edited or selected, so a click only
// toggles a mark.
ColumnMarksGrid::ColumnMarksGrid(QWidget* parent) : QTableWidget(1, 0, parent)
{
    setToolTip(QStringLiteral("Un clik pour activer, un deuxième pour déactiver chaque colonne"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(kMinimumCellWidth);
    // The header has no section yet to size itself by: its text height with a margin.
    setFixedHeight(fontMetrics().height() + 10 + rowHeight(0) + kScrollBarRoom);
    // The row is ignored since the grid has only one; toggle() checks the column range.
    connect(this, &QTableWidget::cellClicked, this, [this](int, int column) { toggle(column); });
}

QString ColumnMarksGrid::markText()
{
    return QStringLiteral("x");
}

void ColumnMarksGrid::setColumns(const QStringList& headers)
{
    // Marks are stored by header text before the rebuild. A repeated header keeps the mark of its
    // first column only: with old headers "Ca","Mg","Ca" and just the third marked, the new "Ca"
    // starts unmarked.
    QHash<QString, bool> previous;
    for (int column = 0; column < m_headers.size(); ++column)
        if (!previous.contains(m_headers[column]))
            previous.insert(m_headers[column], isMarked(column));

    // This is read before clear() deletes the items, so losing every mark still emits
    // marksChanged.
    const bool hadMarks = !markedIndexes().isEmpty();
    m_headers = headers;
    // clear() removes the items and the header labels but not the counts, so the counts are set
    // again.
    clear();
    setRowCount(1);
    setColumnCount(static_cast<int>(headers.size()));
    setHorizontalHeaderLabels(headers);
    bool marked = false;
    for (int column = 0; column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        setItem(0, column, item);
        if (previous.value(headers[column], false)) {
            item->setText(markText());
            marked = true;
        }
    }
    resizeColumnsToContents();
    // The signal is emitted when either the old or the new grid has a mark, even if the marked set
    // is unchanged.
    if (hadMarks || marked)
        emit marksChanged();
}

QStringList ColumnMarksGrid::marks() const
{
    QStringList headers;
    for (const int column : markedIndexes())
        headers << m_headers[column];
    return headers;
}

QVector<int> ColumnMarksGrid::markedIndexes() const
{
    QVector<int> indexes;
    for (int column = 0; column < columnCount(); ++column)
        if (isMarked(column))
            indexes << column;
    return indexes;
}

bool ColumnMarksGrid::isMarked(int column) const
{
    const QTableWidgetItem* cell = item(0, column);
    // Older mark lists hold "  x": any cell whose trimmed text is "x" is marked.
    return cell != nullptr && cell->text().trimmed().compare(markText(), Qt::CaseInsensitive) == 0;
}

bool ColumnMarksGrid::setMarked(const QString& header, bool marked)
{
    bool found = false;
    bool changed = false;
    // All columns with this header change, yet the signal is emitted only once, and only if one of
    // them changed.
    for (int column = 0; column < m_headers.size(); ++column) {
        if (m_headers[column] != header)
            continue;
        found = true;
        if (isMarked(column) != marked) {
            setMarkedAt(column, marked);
            changed = true;
        }
    }
    if (changed)
        emit marksChanged();
    return found;
}

void ColumnMarksGrid::clearMarks()
{
    bool changed = false;
    for (int column = 0; column < columnCount(); ++column)
        if (isMarked(column)) {
            setMarkedAt(column, false);
            changed = true;
        }
    if (changed)
        emit marksChanged();
}

void ColumnMarksGrid::toggle(int column)
{
    // Columns out of range are ignored.
    if (column < 0 || column >= columnCount())
        return;
    setMarkedAt(column, !isMarked(column));
    // A toggle always changes a cell, so the signal is always emitted.
    emit marksChanged();
}

void ColumnMarksGrid::setMarkedAt(int column, bool marked)
{
    // A column without an item is left as it is.
    if (QTableWidgetItem* cell = item(0, column))
        cell->setText(marked ? markText() : QString());
}

} // namespace vsq::app
