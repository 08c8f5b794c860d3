// The Piper diagram's geometry as numbers: the meq/L shares of each triangle, the oblique
// coordinates of the triangle and diamond points, the figures' places and the TDS circles.
#pragma once

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"

#include <array>

namespace vsq::diagrams {

// Which figures are drawn.
enum class PiperView { Global, Cations, Anions };

// What the cation triangle plots ("Triangle cations").
enum class CationChoice {
    CaMg,  // Ca at the origin, Na+K to the right, Mg at the top
    NaKMg, // u = Ca, v = Na+K
    NaKCa, // u = Mg, v = Ca
};
// What the anion triangle plots ("Triangle anions").
enum class AnionChoice {
    ClSo4,   // u = Cl+NO3, v = SO4
    ClHco3,  // u = HCO3+CO3, v = Cl+NO3
    So4Hco3, // u = SO4, v = HCO3+CO3
};

inline constexpr std::array<engine::OptionChoice<PiperView>, 3> kPiperViews = {{
    {PiperView::Global, "global", "Global"},
    {PiperView::Cations, "cations", "Cations"},
    {PiperView::Anions, "anions", "Anions"},
}};
inline constexpr std::array<engine::OptionChoice<CationChoice>, 3> kCationChoices = {{
    {CationChoice::CaMg, "ca-mg", "  Ca    + Mg"},
    {CationChoice::NaKMg, "nak-mg", "Na+K + Mg"},
    {CationChoice::NaKCa, "nak-ca", "Na+K + Ca"},
}};
inline constexpr std::array<engine::OptionChoice<AnionChoice>, 3> kAnionChoices = {{
    {AnionChoice::ClSo4, "cl-so4", "Cl+NO3 + SO4"},
    {AnionChoice::ClHco3, "cl-hco3", "Cl+NO3 + HCO3+CO3"},
    {AnionChoice::So4Hco3, "so4-hco3", "SO4      + HCO3+CO3 "},
}};

// The major ions of one analysis, meq/L.
struct MajorIons {
    double ca = 0, mg = 0, na = 0, k = 0;             // meq/L
    double cl = 0, no3 = 0, so4 = 0, hco3 = 0, co3 = 0; // meq/L
};

// Shares of the cation sum Ca + Mg + Na + K, per cent; all 0 when the sum is 0.
struct CationShares {
    double ca = 0, mg = 0, naK = 0; // %
};
// Shares of the anion sum Cl + NO3 + SO4 + HCO3 + CO3, per cent; all 0 when the sum is 0.
struct AnionShares {
    double hco3Co3 = 0, so4 = 0, clNo3 = 0; // %
};

// Negative concentrations count as 0 (a typing slip must not push a point off the figure).
CationShares cationShares(const MajorIons& ions);
// "sans NO3-": NO3 counted as 0 in the sum and in Cl+NO3.
AnionShares anionShares(const MajorIons& ions, bool withoutNitrate);

// A point in a figure's two oblique axes, per cent of the side.
struct Oblique {
    double u = 0; // %
    double v = 0; // %
};

Oblique cationCoordinates(const CationShares& shares, CationChoice choice);
Oblique anionCoordinates(const AnionShares& shares, AnionChoice choice);
// u = 100 - the cation triangle's u share, v = 100 - the anion share that the anion choice
// leaves off its u axis (HCO3+CO3, SO4 or Cl+NO3).
Oblique diamondCoordinates(const CationShares& cations, const AnionShares& anions,
                           CationChoice cationChoice, AnionChoice anionChoice);

// A triangle or the diamond on the drawing, in pixels: the origin is the lower left corner of
// a triangle and the lowest corner of the diamond.
struct Figure {
    platform::Point origin; // pixels
    int side = 0;           // pixels
};

struct PiperLayout {
    Figure cation;
    Figure anion;
    Figure diamond;
    bool hasCation = false;
    bool hasAnion = false;
    bool hasDiamond = false;
};

// Layout constants, thousandths.
inline constexpr int kBaseLine = 900;
inline constexpr int kLeftEdge = 50;
inline constexpr int kHalf = 450;
inline constexpr int kGap = 25;

// The figures of a view on a drawing `width` pixels wide, the print margin `margin` thousandths
// added to every vertical position; origins and sides converted to pixels.
PiperLayout piperLayout(PiperView view, int width, int margin = 0);

// A point of a triangle: u' = nint(side u / 100), v' = nint(side v / 100), then dx = nint(v'/2)
// + u', dy = nint(sin 60 x v'), at (origin x + dx, origin y - dy). nint: halves to even.
platform::Point trianglePoint(const Figure& figure, const Oblique& at);
// A point of the diamond: dx = nint((v' - u') / 2), dy = nint(sin 60 x (u' + v')).
platform::Point diamondPoint(const Figure& figure, const Oblique& at);
// The same transforms for offsets already in pixels along the axes.
platform::Point triangleOffset(const Figure& figure, int u, int v);
platform::Point diamondOffset(const Figure& figure, int u, int v);

// The radius of a TDS circle, thousandths: proportional to the area,
// trunc(nint(sqrt(TDS k^2 100)) / 100); otherwise trunc(trunc(nint(TDS k 100) / 100) / 100).
// TDS in mg/L, k the "TDS x " factor.
int tdsCircleRadius(double tds, double factor, bool proportionalArea);

} // namespace vsq::diagrams
