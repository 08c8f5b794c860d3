/*
 * Turns an analysis's major ions in meq/L into per-cent shares for each triangle and picks the two
 * oblique coordinates that each triangle and the diamond plot under the options' choices. It also
 * places the figures of a view and maps oblique coordinates to pixels. Shares feed the three
 * coordinate functions, and their per-cent results go to trianglePoint or diamondPoint with a
 * Figure from piperLayout. Every pixel rounding goes through nearestEven, so halves go to the even
 * integer.
 */
#include "piper_geometry.h"

#include "diagrams/frame/frame_units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vsq::diagrams {

namespace {

// Clips negatives to 0, so no share can fall below 0 or rise above 100.
double positive(double v) { return std::max(v, 0.0); }

// sin 60 degrees from the library, as the drawing has always taken it.
const double kSin60 = std::sin(std::numbers::pi / 3.0);

} // namespace

CationShares cationShares(const MajorIons& ions)
{
    // Example: Ca 2, Mg 1, Na 0.5, K 0.5 give a total of 4 and shares 50, 25, 25.
    const double ca = positive(ions.ca), mg = positive(ions.mg);
    const double naK = positive(ions.na) + positive(ions.k);
    const double total = ca + mg + naK; // meq/L
    // A zero total (no ions, or all of them negative) returns all zeros instead of dividing by 0.
    if (total <= 0)
        return {};
    return {ca / total * 100.0, mg / total * 100.0, naK / total * 100.0};
}

AnionShares anionShares(const MajorIons& ions, bool withoutNitrate)
{
    const double clNo3 = positive(ions.cl) + (withoutNitrate ? 0.0 : positive(ions.no3));
    const double so4 = positive(ions.so4);
    const double hco3Co3 = positive(ions.hco3) + positive(ions.co3);
    const double total = clNo3 + so4 + hco3Co3; // meq/L
    if (total <= 0)
        return {};
    // The fields are listed in the order the struct declares them, not in the order the sums are
    // computed above.
    return {hco3Co3 / total * 100.0, so4 / total * 100.0, clNo3 / total * 100.0};
}

Oblique cationCoordinates(const CationShares& shares, CationChoice choice)
{
    switch (choice) {
    // With Ca 50, Mg 25, Na+K 25, CaMg gives u 25, v 25.
    case CationChoice::CaMg: return {shares.naK, shares.mg};
    case CationChoice::NaKMg: return {shares.ca, shares.naK};
    case CationChoice::NaKCa: return {shares.mg, shares.ca};
    }
    // Reached only for a value outside the enumerators; it gives the origin.
    return {};
}

Oblique anionCoordinates(const AnionShares& shares, AnionChoice choice)
{
    switch (choice) {
    case AnionChoice::ClSo4: return {shares.clNo3, shares.so4};
    case AnionChoice::ClHco3: return {shares.hco3Co3, shares.clNo3};
    case AnionChoice::So4Hco3: return {shares.so4, shares.hco3Co3};
    }
    return {};
}

Oblique diamondCoordinates(const CationShares& cations, const AnionShares& anions,
                           CationChoice cationChoice, AnionChoice anionChoice)
{
    Oblique at;
    switch (cationChoice) {
    // u is the sum of the two cations that this choice's u axis leaves out. For example, Na+K 25
    // gives u 75.
    case CationChoice::CaMg: at.u = 100.0 - cations.naK; break;
    case CationChoice::NaKMg: at.u = 100.0 - cations.ca; break;
    case CationChoice::NaKCa: at.u = 100.0 - cations.mg; break;
    }
    switch (anionChoice) {
    case AnionChoice::ClSo4: at.v = 100.0 - anions.hco3Co3; break;
    case AnionChoice::ClHco3: at.v = 100.0 - anions.so4; break;
    case AnionChoice::So4Hco3: at.v = 100.0 - anions.clNo3; break;
    }
    // All-zero shares, as for an analysis without ions, give (100, 100).
    return at;
}

PiperLayout piperLayout(PiperView view, int width, int margin)
{
    // Both coordinates and the side are scaled by the width, which keeps the figures' proportions
    // whatever the height.
    const auto figure = [width](int x, int y, int side) {
        return Figure{{toPixels(x, width), toPixels(y, width)}, toPixels(side, width)};
    };
    PiperLayout layout;
    switch (view) {
    case PiperView::Global: {
        const int side = kHalf - kGap; // 425
        layout.cation = figure(kLeftEdge, kBaseLine + margin, side);
        layout.anion = figure(kLeftEdge + kHalf + kGap, kBaseLine + margin, side);
        // The diamond's lowest corner sits one gap's triangle height above the base line.
        const int lift = nearestEven(kGap * std::sqrt(3.0)); // 43
        layout.diamond = figure(kLeftEdge + kHalf, kBaseLine + margin - lift, side);
        layout.hasCation = layout.hasAnion = layout.hasDiamond = true;
        break;
    }
    case PiperView::Cations:
        // A view with one triangle gives it the whole width of 900 thousandths. The diamond is not
        // drawn in that view.
        layout.cation = figure(kLeftEdge, kBaseLine + margin, 2 * kHalf);
        layout.hasCation = true;
        break;
    case PiperView::Anions:
        layout.anion = figure(kLeftEdge, kBaseLine + margin, 2 * kHalf);
        layout.hasAnion = true;
        break;
    }
    return layout;
}

platform::Point triangleOffset(const Figure& figure, int u, int v)
{
    // v leans the point right by half its length. Example: u 0, v 100 gives dx 50 and dy
    // nint(86.6) = 87.
    const int dx = nearestEven(0.5 * v) + u;
    const int dy = nearestEven(kSin60 * v);
    // y is subtracted because pixel rows grow downwards.
    return {figure.origin.x + dx, figure.origin.y - dy};
}

platform::Point diamondOffset(const Figure& figure, int u, int v)
{
    // Example: u = v = 100 gives dx 0 and dy nint(173.2) = 173, the diamond's top corner.
    const int dx = nearestEven(0.5 * (v - u));
    const int dy = nearestEven(kSin60 * (u + v));
    return {figure.origin.x + dx, figure.origin.y - dy};
}

platform::Point trianglePoint(const Figure& figure, const Oblique& at)
{
    // Each axis is rounded to whole pixels before the offset is taken, so a point lands where the
    // grid lines drawn through triangleOffset do.
    return triangleOffset(figure, nearestEven(figure.side * at.u / 100.0),
                          nearestEven(figure.side * at.v / 100.0));
}

platform::Point diamondPoint(const Figure& figure, const Oblique& at)
{
    return diamondOffset(figure, nearestEven(figure.side * at.u / 100.0),
                         nearestEven(figure.side * at.v / 100.0));
}

int tdsCircleRadius(double tds, double factor, bool proportionalArea)
{
    // A zero or negative TDS or factor gives no circle.
    if (tds <= 0 || factor <= 0)
        return 0;
    if (proportionalArea)
        return static_cast<int>(nearestEven(std::sqrt(tds * factor * factor * 100.0)) / 100);
    // Example: TDS 500, factor 10 give 500000, then 5000, then 50.
    return nearestEven(tds * factor * 100.0) / 100 / 100;
}

} // namespace vsq::diagrams
