// The group style grid.
#include "group_style_grid.h"

#include "style_table_model.h"

#include "app/dialogs/message_dialog.h"
#include "app/texts/interface_texts.h"
#include "app/widgets/colours.h"

#include "engine/document.h"
#include "engine/groups/group_style.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vsq::app {

namespace {
// Widths of the narrow columns, pixels.
constexpr int kColourColumnWidth = 34;
constexpr int kFlagColumnWidth = 46;
constexpr int kLegendColumnWidth = 110;
} // namespace

// Rows are set to the header's minimum height. Column widths follow the column kind: the legend is
// wide, the columns up to the border colour are narrow swatches, and the rest are flags.
GroupStyleGrid::GroupStyleGrid(engine::Document& document, engine::TextGrid& styles,
                               InterfaceTexts& texts, QWidget* parent)
    : QTableView(parent), m_document(document), m_styles(styles), m_texts(texts)
{
    m_model = new StyleTableModel(styles, document, true, this);
    setModel(m_model);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
    for (int column = 0; column < engine::styleColumn::kCount; ++column)
        setColumnWidth(column, column == engine::styleColumn::kLegend   ? kLegendColumnWidth
                               : column <= engine::styleColumn::kBorder ? kColourColumnWidth
                                                                        : kFlagColumnWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click toggles the flags; the other cells are edited by typing.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    // Any change in the model reaches the owner as stylesEdited.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { emit stylesEdited(); });

    // These defaults open a colour dialog and a yes/no question. Code or tests may replace them.
    colourChooser = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    confirmCopy = [this](const QString& question) {
        return MessageDialog::askOnce(m_texts, this,
                                      MessageDialog::Question(QStringLiteral("Vasquels"), question,
                                                              QStringLiteral("ON"))) ==
               engine::Answer::Yes;
    };
}

void GroupStyleGrid::reload()
{
    m_model->reload();
}

bool GroupStyleGrid::toggleFlag(int row, int column)
{
    if (!engine::toggleStyleFlag(m_styles, row, column))
        return false;
    m_model->cellsChanged();
    return true;
}

bool GroupStyleGrid::chooseColour(int row, bool border)
{
    // Group rows run from 1 to kGroups, and the row indexes the document's colours directly.
    if (row < 1 || row > engine::Document::kGroups)
        return false;
    engine::GroupColour& entry = m_document.colours[static_cast<size_t>(row)];
    const QColor chosen = colourChooser(toQColor(border ? entry.border : entry.fill));
    // A cancelled dialog gives an invalid colour, and nothing changes.
    if (!chosen.isValid())
        return false;
    (border ? entry.border : entry.fill) = fromQColor(chosen);
    m_model->cellsChanged();
    return true;
}

bool GroupStyleGrid::copyDown(int row, int column)
{
    // Only rows from 1 up to the last legend row, in a valid column, can be copied down.
    if (row < 1 || row >= engine::lastLegendRow(m_styles) + 1 || column < 0 ||
        column >= engine::styleColumn::kCount)
        return false;
    const engine::StyleCopy copy = engine::styleCopyOf(m_styles, column, true);
    // For a text cell, the question names what is copied. Colour columns use " couleur".
    const QString subject =
        copy == engine::StyleCopy::CellText
            ? QString::fromStdString(engine::copyDownSubject(engine::gridCell(
                  m_styles, static_cast<size_t>(row), static_cast<size_t>(column))))
            : QStringLiteral(" couleur");
    if (!confirmCopy(subject + m_texts.text(303)))
        return false;
    int written = 0;
    switch (copy) {
    case engine::StyleCopy::CellText:
        written = engine::copyStyleCellDown(m_styles, row, column);
        break;
    case engine::StyleCopy::FillColour:
        written = engine::copyColourDown(m_document.colours, row, engine::ColourPart::Fill);
        break;
    case engine::StyleCopy::BorderColour:
        written = engine::copyColourDown(m_document.colours, row, engine::ColourPart::Border);
        break;
    }
    // The model is refreshed, and true returned, only when at least one cell was written.
    if (written > 0)
        m_model->cellsChanged();
    return written > 0;
}

void GroupStyleGrid::keyPressEvent(QKeyEvent* event)
{
    // F9 copies down only with a current cell and at most one cell selected. The model row is one
    // less than the style row, hence the +1.
    if (event->key() == Qt::Key_F9 && currentIndex().isValid() &&
        selectionModel()->selectedIndexes().size() <= 1) {
        copyDown(currentIndex().row() + 1, currentIndex().column());
        return;
    }
    QTableView::keyPressEvent(event);
}

void GroupStyleGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A right click on a colour column opens the chooser; the border column edits the border
    // colour and the others the fill.
    if (event->button() == Qt::RightButton && index.isValid() &&
        index.column() <= engine::styleColumn::kBorder) {
        setCurrentIndex(index);
        chooseColour(index.row() + 1, index.column() == engine::styleColumn::kBorder);
        return;
    }
    QTableView::mousePressEvent(event);
}

void GroupStyleGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click on a flag toggles it. On any other cell, toggleFlag returns false and the
    // default handling runs.
    if (index.isValid() && toggleFlag(index.row() + 1, index.column()))
        return;
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace vsq::app
