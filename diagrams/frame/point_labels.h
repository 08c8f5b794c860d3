// The text written beside a plotted analysis ("afficher"), and the column it comes from.
#pragma once

#include "engine/computation/option_catalogue.h"

#include <array>

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::diagrams {

enum class PointLabel { None, Label, Name, Number };
inline constexpr std::array<engine::OptionChoice<PointLabel>, 4> kPointLabels = {{
    {PointLabel::None, "none", "rien"},
    {PointLabel::Label, "libelle", "libellé"},
    {PointLabel::Name, "nom", "nom"},
    {PointLabel::Number, "n", "n°"},
}};

// The column the labels are read from ("Libellé", "Nom" or "n"); -1 for none.
int pointLabelColumn(const engine::AnalysisTable& table, PointLabel label);

} // namespace vsq::diagrams
