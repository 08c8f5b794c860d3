/*
 * Turns an analysis into the Stabler bars' numbers. stablerValues reads the ten meq/L values in
 * bar order, and stablerShares rounds each bar's five values to per cents that add up to 100.
 * stablerLayout reuses the Stiff layout with fixed bar starts and lengths. For drawing,
 * segmentEnds cuts a bar into lengths from those shares, and segmentTextPositions places the names
 * over the segments without overlap.
 */
#include "stabler_geometry.h"

#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/species_table.h"

#include <algorithm>
#include <cmath>

namespace vsq::diagrams {

namespace header = engine::header;

namespace {

// Totals at or below this (meq/L) make no bar.
constexpr double kSmallestTotal = 1e-5;

// A missing column, a non-finite value or one at or below 0 gives 0, so no segment ever gets a
// negative value.
double meqOf(const engine::AnalysisTable& table, int row, std::string_view name,
             const engine::SpeciesTable& species)
{
    const int column = table.findColumn(name);
    if (column < 0)
        return 0;
    const double v = static_cast<double>(table.valueMeq(row, column, species));
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

} // namespace

const std::array<std::string_view, kStablerIonCount>& stablerIonNames()
{
    // The names are in the same order as StablerIon and stablerValues.
    static const std::array<std::string_view, kStablerIonCount> names = {
        "Ca", "Mg", "K", "Na", "H+", "Alcalinité", "SO4", "NO3", "Cl", "OH-"};
    return names;
}

StablerValues stablerValues(const engine::AnalysisTable& table, int row,
                            const engine::SpeciesTable& species,
                            std::string_view alkalinityColumn)
{
    const auto v = [&](std::string_view name) { return meqOf(table, row, name, species); };
    return {v(header::calcium),  v(header::magnesium), v(header::potassium),
            v(header::sodium),   v(header::hydronium), v(alkalinityColumn),
            v(header::sulphate), v(header::nitrate),   v(header::chloride),
            v(header::hydroxide)};
}

std::array<int, kBarIonCount> roundedShares(const std::array<double, kBarIonCount>& values)
{
    std::array<int, kBarIonCount> shares{};
    double total = 0;
    for (double v : values)
        total += std::isfinite(v) && v > 0 ? v : 0.0;
    // A total at or below 1e-5, or one that is not finite, leaves all five shares at 0, so the bar
    // has no segment.
    if (!(total > kSmallestTotal) || !std::isfinite(total))
        return shares;
    for (int i = 0; i < kBarIonCount; ++i) {
        const double v = values[static_cast<size_t>(i)];
        shares[static_cast<size_t>(i)] =
            std::isfinite(v) && v > 0 ? nearestEven(v / total * 100) : 0;
    }
    // The first largest takes what rounding left over, so the bar is exactly full.
    const auto largest = std::max_element(shares.begin(), shares.end()) - shares.begin();
    // Example: the values 1, 1, 1, 0, 0 round to 33, 33, 33, 0, 0, which sum to 99. max_element
    // picks the first 33, which becomes 100 - 66 = 34. Ties thus go to the earliest value in the
    // order given.
    int others = 0;
    for (int i = 0; i < kBarIonCount; ++i)
        if (i != largest)
            others += shares[static_cast<size_t>(i)];
    shares[static_cast<size_t>(largest)] = 100 - others;
    return shares;
}

StablerShares stablerShares(const StablerValues& v)
{
    using I = StablerIon;
    const auto at = [&](I ion) { return v[static_cast<size_t>(ion)]; };
    // Ranked in the order that decides which share takes the rounding.
    const auto cations = roundedShares({at(I::Ca), at(I::Mg), at(I::Na), at(I::K), at(I::H)});
    const auto anions =
        roundedShares({at(I::Cl), at(I::Alkalinity), at(I::So4), at(I::No3), at(I::Oh)});
    // The rounding order puts Na before K and Cl first among the anions. This line maps both
    // orders back to bar order: cations[3] is K and cations[2] is Na, and anions[0] (Cl) moves
    // behind alkalinity, SO4 and NO3.
    return {cations[0], cations[1], cations[3], cations[2], cations[4],
            anions[1],  anions[2],  anions[3],  anions[0],  anions[4]};
}

StiffLayout stablerLayout(int n, int pitch, int extent)
{
    // Only the left and width of each frame are replaced here. The vertical placement stays as
    // stiffLayout set it.
    StiffLayout layout = stiffLayout(n, pitch, extent, false, 0);
    if (layout.columns == 1) {
        layout.frames[0].left = 350;
        layout.frames[0].width = 300;
    } else {
        layout.frames[0].left = 170;
        layout.frames[1].left = 670;
        layout.frames[0].width = layout.frames[1].width = 240;
    }
    return layout;
}

std::array<Segment, kBarIonCount> segmentEnds(int x0, int length,
                                              std::span<const int, kBarIonCount> shares)
{
    std::array<Segment, kBarIonCount> segments{};
    int x = x0;
    for (int i = 0; i < kBarIonCount; ++i) {
        // Integer division truncates each length, so the last end can fall short of x0 + L. For
        // example, L = 240 with shares 33, 33, 34 gives lengths 79, 79 and 81, ending at x0 + 239.
        const int end = x + length * shares[static_cast<size_t>(i)] / 100;
        segments[static_cast<size_t>(i)] = {x, end};
        x = end;
    }
    return segments;
}

std::array<std::optional<int>, kBarIonCount>
segmentTextPositions(int x0, const std::array<Segment, kBarIonCount>& segments,
                     std::span<const int, kBarIonCount> shares,
                     const std::array<int, kBarIonCount>& widths)
{
    std::array<std::optional<int>, kBarIonCount> positions{};
    int limit = x0; // thousandths: where the previous name ends
    for (int i = 0; i < kBarIonCount; ++i) {
        const auto s = static_cast<size_t>(i);
        if (shares[s] <= 0)
            continue;
        // Each name is centred on its segment, then kept from starting left of the segment or over
        // the previous name. With x0 = 170, a segment from 170 to 180 and a name 30 wide, 175 - 15
        // = 160 becomes 170 and the limit becomes 200. A next segment from 180 to 260 then gives
        // 220 - 15 = 205, which is kept. A name can still run past its segment's end.
        int tx = (segments[s].from + segments[s].to) / 2 - widths[s] / 2;
        tx = std::max(tx, segments[s].from);
        tx = std::max(tx, limit);
        positions[s] = tx;
        // Only names that are placed move the limit, since zero shares are skipped above.
        limit = tx + widths[s];
    }
    return positions;
}

} // namespace vsq::diagrams
