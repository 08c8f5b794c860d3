// The style table model.
#include "style_table_model.h"

#include "app/widgets/colours.h"

#include "engine/document.h"
#include "engine/groups/group_style.h"

namespace vsq::app {

// Wraps `styles` as a text grid with `engine::styleColumn::kCount` columns and keeps `document` by
// reference, so colour lookups always see the document's current colour list.
StyleTableModel::StyleTableModel(engine::TextGrid& styles, const engine::Document& document,
                                 bool editable, QObject* parent)
    : TextGridModel(styles, engine::styleColumn::kCount, parent), m_document(document)
{
    // Editing stays off for every cell when `editable` is false; `flags` below only ever removes
    // editability, never adds it.
    setEditable(editable);
}

QVariant StyleTableModel::data(const QModelIndex& index, int role) const
{
    // Only the group and border columns are painted; every other column, and any invalid index,
    // goes straight to the base model.
    const bool colourCell = index.isValid() && (index.column() == engine::styleColumn::kGroup ||
                                                index.column() == engine::styleColumn::kBorder);
    if (colourCell && role == Qt::BackgroundRole) {
        // Style row k takes the colours of group entry k.
        const auto entry = static_cast<size_t>(index.row() + 1);
        // Rows past the colour list fall through to the base model. With five colour entries
        // (indices 0 to 4), row 3 reads entry 4, while row 4 asks for entry 5 and gets the base
        // model's background.
        if (entry < m_document.colours.size())
            return toQColor(index.column() == engine::styleColumn::kGroup
                                ? m_document.colours[entry].fill
                                : m_document.colours[entry].border);
    }
    // The text colour is worked out from the same colour the cell is painted with, so the text
    // stays readable on dark and light fills.
    if (colourCell && role == Qt::ForegroundRole) {
        const auto entry = static_cast<size_t>(index.row() + 1);
        if (entry < m_document.colours.size()) {
            const engine::GroupColour& colour = m_document.colours[entry];
            const engine::Colour under =
                index.column() == engine::styleColumn::kGroup ? colour.fill : colour.border;
            return QColor(engine::blackTextOn(under) ? Qt::black : Qt::white);
        }
    }
    // Every other role, and colour cells without a matching colour entry, keep the base model's
    // answer.
    return TextGridModel::data(index, role);
}

Qt::ItemFlags StyleTableModel::flags(const QModelIndex& index) const
{
    // The base flags already reflect `setEditable`; the flag columns below only lose editability
    // on top of that.
    Qt::ItemFlags flags = TextGridModel::flags(index);
    // The flag columns change by double click, not by typing.
    if (index.isValid() && (index.column() == engine::styleColumn::kShown ||
                            index.column() == engine::styleColumn::kTilted ||
                            index.column() == engine::styleColumn::kFilled ||
                            index.column() == engine::styleColumn::kCross))
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

} // namespace vsq::app
