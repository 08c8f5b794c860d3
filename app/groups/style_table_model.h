// A group style table as a grid shows it: the cells of the table itself, "Gr." and "Bord"
// painted with the group's fill and border colours.
#pragma once

#include "app/constants/text_grid_model.h"

namespace vsq::engine {
struct Document;
}

namespace vsq::app {

class StyleTableModel : public TextGridModel {
public:
    // `styles` and `document` (its group colours) must outlive the model.
    StyleTableModel(engine::TextGrid& styles, const engine::Document& document, bool editable,
                    QObject* parent);
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const engine::Document& m_document;
};

} // namespace vsq::app
