// The XY line table.
#include "xy_line_table.h"

#include "app/constants/text_grid_model.h"
#include "app/widgets/colours.h"

#include "engine/text_util.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QMouseEvent>

#include <charconv>

namespace vsq::app {

namespace {

// Background of the current row's cells from the "at" column on; the foreground there is white.
const QColor kMaroon(128, 0, 0);

// The colour an RGB-integer cell holds; black for a text that is not one.
QColor colourOf(const std::string& cell)
{
    const std::string_view text = engine::trimmed(cell);
    engine::Colour value = 0;
    // Rejects parse errors, trailing characters and an empty cell, so " 12a" or "" give black. "
    // 255 " is trimmed first and passes its whole value to toQColor.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return QColor(Qt::black);
    return toQColor(value);
}

} // namespace

// Serves the line grid to the view. Model row r is grid row r + 1 because grid row 0 is the
// header.
class XyLineTable::Model : public TextGridModel {
public:
    // `current` refers to the view's m_current, so the highlight follows setCurrentLine and clicks
    // without the model being told.
    Model(engine::TextGrid& lines, const int& current, QObject* parent)
        : TextGridModel(lines, xyLine::kCount, parent), m_lines(lines), m_current(current)
    {
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int line = index.row() + 1;
        if (index.column() == xyLine::kColour) {
            // The colour cell shows its colour, not its number.
            if (role == Qt::BackgroundRole)
                return colourOf(cell(line, xyLine::kColour));
            if (role == Qt::DisplayRole)
                return QString();
        }
        // Only the current row, and only its columns from the angle column to the last, are
        // painted maroon.
        if (line == m_current && index.column() >= xyLine::kAngle) {
            if (role == Qt::BackgroundRole)
                return kMaroon;
            if (role == Qt::ForegroundRole)
                return QColor(Qt::white);
        }
        return TextGridModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = TextGridModel::flags(index);
        // The number, the colour and "?" change by clicks, not by typing.
        if (index.isValid() &&
            (index.column() == xyLine::kNumber || index.column() == xyLine::kColour ||
             index.column() == xyLine::kActive))
            flags &= ~Qt::ItemIsEditable;
        return flags;
    }

private:
    // A row or column past the grid's end reads as an empty cell instead of indexing out of range.
    const std::string& cell(int row, int column) const
    {
        // A static empty string lets a reference be returned for cells that do not exist.
        static const std::string kEmpty;
        if (static_cast<size_t>(row) >= m_lines.size() ||
            static_cast<size_t>(column) >= m_lines[static_cast<size_t>(row)].size())
            return kEmpty;
        return m_lines[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }

    engine::TextGrid& m_lines;
    const int& m_current;
};

XyLineTable::XyLineTable(engine::TextGrid& lines, QWidget* parent)
    : QTableView(parent), m_lines(lines)
{
    // The model is made with a reference to m_current, so m_current has to be declared before it
    // in the class.
    m_model = new Model(lines, m_current, this);
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setMinimumSectionSize(16);
    setColumnWidth(xyLine::kNumber, 24);
    setColumnWidth(xyLine::kColour, 20);
    setColumnWidth(xyLine::kWidth, 26);
    setColumnWidth(xyLine::kActive, 20);
    setColumnWidth(xyLine::kText, 110);
    setColumnWidth(xyLine::kAngle, 30);
    // Every column from X1 up to the last one gets the same width of 50.
    for (int column = xyLine::kX1; column < xyLine::kCount; ++column)
        setColumnWidth(column, 50);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // refresh() raises m_refreshing around cellsChanged(), so a repaint whose roles include
    // EditRole still does not count as an edit.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Typed edits redraw; the repaint of a whole refresh does not.
                if (roles.contains(Qt::EditRole) && !m_refreshing)
                    emit edited();
            });
}

void XyLineTable::setCurrentLine(int line)
{
    // Lines below 1 or above the grid's row count are ignored and leave the current row as it was.
    if (line < 1 || line + 1 > static_cast<int>(m_lines.size()) + 1)
        return;
    m_current = line;
    refresh();
}

void XyLineTable::setSelectsRows(bool rows)
{
    setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void XyLineTable::refresh()
{
    m_refreshing = true;
    m_model->cellsChanged();
    m_refreshing = false;
}

bool XyLineTable::chooseColour(int line)
{
    // Row 0 is the header and is never a line, so it cannot take a colour.
    if (line < 1 || static_cast<size_t>(line) >= m_lines.size())
        return false;
    engine::TextRow& row = m_lines[static_cast<size_t>(line)];
    // A short row is padded with empty cells so that the colour column can be written.
    if (row.size() < xyLine::kCount)
        row.resize(xyLine::kCount);
    const QColor initial = colourOf(row[xyLine::kColour]);
    const QColor chosen =
        colourChooser ? colourChooser(initial) : QColorDialog::getColor(initial, this);
    if (!chosen.isValid())
        return false;
    // The chosen colour is stored as its integer text, the same form colourOf reads back.
    row[xyLine::kColour] = std::to_string(fromQColor(chosen));
    refresh();
    return true;
}

void XyLineTable::toggleActive(int line)
{
    if (line < 1 || static_cast<size_t>(line) >= m_lines.size())
        return;
    engine::TextRow& row = m_lines[static_cast<size_t>(line)];
    if (row.size() < xyLine::kCount)
        row.resize(xyLine::kCount);
    std::string& active = row[xyLine::kActive];
    // "x" with spaces around it also counts as on. Any other text, an empty cell included, becomes
    // "x".
    if (engine::trim(active) == "x")
        active.clear();
    else
        active.assign(1, 'x');
    refresh();
}

void XyLineTable::mousePressEvent(QMouseEvent* event)
{
    // A press outside every cell goes to QTableView unchanged and emits nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int line = index.row() + 1;
    // The clicked row becomes current before the colour chooser or the toggle runs, whatever the
    // button.
    m_current = line;
    if (event->button() == Qt::RightButton && index.column() == xyLine::kColour) {
        chooseColour(line);
    } else if (index.column() == xyLine::kActive &&
               (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        toggleActive(line);
    } else {
        QTableView::mousePressEvent(event);
        // Repaints so that the maroon highlight moves to the newly current row.
        refresh();
    }
    // Emitted on every press on a cell, even a plain click or a cancelled colour choice, so the
    // drawing follows the new current row.
    emit edited();
}

} // namespace vsq::app
