// The analysis table model.
#include "analysis_table_model.h"

#include "app/texts/qt_text.h"
#include "app/widgets/colours.h"

#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <QFont>

namespace vsq::app {

namespace {

// Fixed fills and text colours shared by the header styles and the current row's highlight below.
const QColor kSand{243, 227, 195};
const QColor kMaroon{128, 0, 0};
const QColor kNavy{0, 0, 128};
const QColor kYellow{255, 255, 0};
const QColor kLime{0, 255, 0};

// A group's fill and the text colour that reads on it (black on a bright fill, white else).
AnalysisTableModel::CellColours groupColours(const engine::Document& document, int entry)
{
    // The entry indexes `document.colours` directly, so callers must pass an entry the list holds;
    // `custom` makes `data()` return these colours instead of leaving the cell to the view's
    // defaults.
    AnalysisTableModel::CellColours colours;
    const engine::Colour fill = document.colours[static_cast<size_t>(entry)].fill;
    colours.background = toQColor(fill);
    colours.text = engine::blackTextOn(fill) ? QColor(Qt::black) : QColor(Qt::white);
    colours.custom = true;
    return colours;
}

} // namespace

// Header styles are built before any view can ask `headerData` for them.
AnalysisTableModel::AnalysisTableModel(engine::Document& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{
    refreshHeaderStyles();
}

int AnalysisTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children, and each analysis is one model row.
    return parent.isValid() ? 0 : m_document.table.analysisCount();
}

int AnalysisTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_document.table.columnCount();
}

AnalysisTableModel::CellColours AnalysisTableModel::cellColours(int row, int column) const
{
    const engine::AnalysisTable& table = m_document.table;
    // Model rows start at 0 and table rows at 1, because table row 0 holds the column headers,
    // which `headerData` reads.
    const int tableRow = row + 1;
    const char separator = table.decimalSeparator();
    // A "Groupe" cell that holds a number: its group's fill (entry 0 beyond 1..30).
    if (column == table.groupColumn()) {
        const std::string_view group = table.cell(tableRow, column);
        if (engine::isNumeric(group, separator))
            return groupColours(m_document, engine::colourEntryOfGroupCell(group, separator));
    }
    // The number of a row that is not the current one: the fill of the row's group.
    if (column == 0 && row != m_currentRow && engine::isNumeric(table.cell(tableRow, 0), separator))
        return groupColours(m_document, engine::colourEntryOfGroupDigits(
                                            table.cell(tableRow, table.groupColumn())));
    // The checks run in order, so a numeric "Groupe" cell keeps its group fill even on the current
    // row. Any other cell of the current row is lime with maroon text, and the current cell is
    // yellow with navy text. For example, with the current cell at row 3, column 5, cell (3,5) is
    // yellow and cell (3,2) is lime. Cells outside the current row stay non-custom.
    CellColours colours;
    if (row == m_currentRow) {
        const bool current = column == m_currentColumn;
        colours.background = current ? kYellow : kLime;
        colours.text = current ? kNavy : kMaroon;
        colours.custom = true;
    }
    return colours;
}

QVariant AnalysisTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    // Display and edit both give the stored text, so an editor opens on exactly what the cell
    // holds.
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const std::string_view text = m_document.table.cell(index.row() + 1, index.column());
        return qtText(text);
    }
    case Qt::BackgroundRole: {
        const CellColours c = cellColours(index.row(), index.column());
        // A non-custom result returns an empty variant, so the view paints its own default.
        return c.custom ? QVariant(c.background) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellColours c = cellColours(index.row(), index.column());
        return c.custom ? QVariant(c.text) : QVariant();
    }
    default:
        return {};
    }
}

// Columns are located by their header names. A range is coloured only when both of its ends are
// found, and the first matching rule wins. For example, with "T°C" at column 8 and "c25°C" at
// column 10, columns 8 to 10 get bold maroon text on sand.
void AnalysisTableModel::refreshHeaderStyles()
{
    const engine::AnalysisTable& table = m_document.table;
    const int columns = table.columnCount();
    auto at = [&table](std::string_view name) { return table.findColumn(name); };
    const int temperature = at("T°C"), conductivity = at("c25°C"), ca = at("Ca"), k = at("K");
    const int hco3 = at("HCO3"), br = at("Br"), ieb = at("IEB"), durov = at("Durov_Y_NaK_Ca");
    const int group = at("Groupe"), stat = at("Stat");
    auto within = [](int c, int first, int last) {
        return first >= 0 && last >= 0 && c >= first && c <= last;
    };
    // `assign` resizes the list and resets every entry, so no style survives from an earlier
    // column layout.
    m_headerStyles.assign(static_cast<size_t>(columns), HeaderStyle{});
    for (int c = 0; c < columns; ++c) {
        HeaderStyle& s = m_headerStyles[static_cast<size_t>(c)];
        if (within(c, temperature, conductivity))
            s = {kSand, kMaroon, true};
        else if (within(c, ca, k))
            s = {kSand, QColor(255, 0, 0), false};
        else if (within(c, hco3, br) || within(c, ieb, durov))
            s = {QColor(Qt::white), kNavy, false};
        else if ((group >= 0 && c <= group) || (stat >= 0 && c > stat))
            s = {kSand, kNavy, false};
        else
            s = {QColor(Qt::white), QColor(0, 0, 255), false};
    }
}

AnalysisTableModel::CellColours AnalysisTableModel::headerColours(int column, bool* bold) const
{
    CellColours colours;
    // A section outside the style list gets default-constructed colours and leaves `bold`
    // untouched.
    if (column < 0 || column >= static_cast<int>(m_headerStyles.size()))
        return colours;
    const HeaderStyle& s = m_headerStyles[static_cast<size_t>(column)];
    colours.background = s.background;
    colours.text = s.text;
    colours.custom = true;
    if (bold)
        *bold = s.bold;
    return colours;
}

QVariant AnalysisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers show 1-based numbers, matching the table rows.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view text = m_document.table.cell(0, section);
        return qtText(text);
    }
    case Qt::BackgroundRole:
        return headerColours(section).background;
    case Qt::ForegroundRole:
        return headerColours(section).text;
    case Qt::FontRole: {
        bool bold = false;
        headerColours(section, &bold);
        // Only bold styles return a font; the others keep the view's font.
        if (!bold)
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags AnalysisTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is selectable; cells are editable only while `m_editable` is set.
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool AnalysisTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QByteArray text = value.toString().toUtf8();
    m_document.table.setCell(index.row() + 1, index.column(),
                             std::string_view(text.constData(), static_cast<size_t>(text.size())));
    // The whole row is repainted because the fill of the row's number cell depends on its "Groupe"
    // cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit edited(index.row(), index.column());
    return true;
}

void AnalysisTableModel::reset()
{
    // Header styles are rebuilt inside the reset, so views read the new styles after
    // `endResetModel`. The current row is clamped to the last row, which gives -1 when the table
    // is empty.
    beginResetModel();
    refreshHeaderStyles();
    if (m_currentRow >= rowCount())
        m_currentRow = rowCount() - 1;
    endResetModel();
}

void AnalysisTableModel::rowsChanged(int first, int last)
{
    // An empty table or a reversed range does nothing. Otherwise the range is clamped, so
    // `rowsChanged(-2, 99)` on 10 rows repaints rows 0 to 9.
    if (rowCount() == 0 || last < first)
        return;
    emit dataChanged(index(std::max(first, 0), 0),
                     index(std::min(last, rowCount() - 1), columnCount() - 1));
}

void AnalysisTableModel::setCurrent(int row, int column)
{
    // The old row is saved before it is overwritten, and both rows are repainted because the
    // highlight moves. A row outside the table, such as -1, is not repainted.
    const int oldRow = m_currentRow;
    m_currentRow = row;
    m_currentColumn = column;
    if (oldRow >= 0 && oldRow < rowCount())
        rowsChanged(oldRow, oldRow);
    if (row >= 0 && row < rowCount())
        rowsChanged(row, row);
}

} // namespace vsq::app
