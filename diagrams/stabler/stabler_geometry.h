// The Stabler bars as numbers: each analysis' cation and anion shares in per cent, the column
// layout (the Stiff slots and layout), the segment ends along a bar and where each segment's
// name is written.
#pragma once

#include "diagrams/stiff/stiff_geometry.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class SpeciesTable;
} // namespace vsq::engine

namespace vsq::diagrams {

// The ten segments in bar order: the cation bar, then the anion bar below it.
inline constexpr int kStablerIonCount = 10;
inline constexpr int kBarIonCount = 5;
enum class StablerIon { Ca, Mg, K, Na, H, Alkalinity, So4, No3, Cl, Oh };
// "Ca", "Mg", "K", "Na", "H+", "Alcalinité", "SO4", "NO3", "Cl", "OH-".
const std::array<std::string_view, kStablerIonCount>& stablerIonNames();

// The meq/L of the ten segments in bar order: H+ the "H3O+" value, OH- the "OH-" value and the
// alkalinity the meq/L of the column `alkalinityColumn` ("HCO3" by default). An empty cell, a
// text, a negative value or a missing column counts 0.
using StablerValues = std::array<double, kStablerIonCount>;
StablerValues stablerValues(const engine::AnalysisTable& table, int row,
                            const engine::SpeciesTable& species,
                            std::string_view alkalinityColumn);

// Rounded shares of one bar, in the order given: nint(value / total x 100) with halves to even
// when the total is above 1e-5, then the first largest share replaced by 100 minus the others
// so that the five add up to 100; all 0 otherwise.
std::array<int, kBarIonCount> roundedShares(const std::array<double, kBarIonCount>& values);

// The shares of an analysis in bar order, per cent: cations ranked Ca, Mg, Na, K, H+ for the
// first largest, anions Cl, alkalinity, SO4, NO3, OH-.
using StablerShares = std::array<int, kStablerIonCount>;
StablerShares stablerShares(const StablerValues& values);

// The layout: the Stiff layout of n bars with pitch P (never compact); each column's frame gives
// the bar start x0 (left) and length L (width): 350 and 300 for one column, 170 and 670 with
// 240 for two. The bar k of a column starts at y0 + (k - 1) P.
StiffLayout stablerLayout(int n, int pitch, int extent);

// The ends of the five segments of a bar from x0, L thousandths long: each from x to
// x + L x share / 100 (integer), the next starting where it ended.
struct Segment {
    int from = 0; // thousandths
    int to = 0;   // thousandths
};
std::array<Segment, kBarIonCount> segmentEnds(int x0, int length,
                                              std::span<const int, kBarIonCount> shares);

// Where the name of each segment starts, thousandths: tx = (x + x') / 2 - width / 2, moved
// right to x if it is less, and right to the end of the previous name if it is still less;
// none for a segment whose share is 0. `widths` are the names' widths, thousandths.
std::array<std::optional<int>, kBarIonCount>
segmentTextPositions(int x0, const std::array<Segment, kBarIonCount>& segments,
                     std::span<const int, kBarIonCount> shares,
                     const std::array<int, kBarIonCount>& widths);

} // namespace vsq::diagrams
