#include "schoeller_geometry.h"

#include "diagrams/frame/selection_slots.h"

#include "diagrams/frame/colour_filter.h"
#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/grid/selection_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>

namespace vsq::diagrams {

namespace header = engine::header;

namespace {

// Axis height in levels: bottom - top + 1, thousandths.
constexpr int kAxisLevels = kSchoellerBottom - kSchoellerTop + 1;

// The decades the graduations may start in: 10^-9 to 10^10.
constexpr int kFirstExponent = -9;
constexpr int kLastExponent = 10;

// a x 10^e as the double nearest the decimal (a division for negative exponents, so that
// 7 x 10^-2 is the same number as the literal 0.07).
double decimal(int a, int e)
{
    return e >= 0 ? a * std::pow(10.0, e) : a / std::pow(10.0, -e);
}

} // namespace

const std::array<SchoellerColumn, 9>& schoellerColumns()
{
    // Weights: the equivalent weights the diagram has always used, g/eq.
    static const std::array<SchoellerColumn, 9> columns = {{
        {60, "", 0, 1, true, {}},
        {140, "Ca", 0, 40.1 / 2, false, {header::calcium, {}}},
        {220, "Mg", -10, 24.3 / 2, false, {header::magnesium, {}}},
        {300, "Na+K", -20, 23, false, {header::sodium, header::potassium}},
        {380, "Cl", 0, 35.5, false, {header::chloride, {}}},
        {460, "SO4", -20, 96.1 / 2, false, {header::sulphate, {}}},
        {540, "HCO3+CO3", -40, 61, false, {header::bicarbonate, header::carbonate}},
        {620, "NO3", 0, 62, false, {header::nitrate, {}}},
        {700, "", 0, 1, true, {}},
    }};
    return columns;
}

const SchoellerColumn& ionColumn(SchoellerIon ion)
{
    return schoellerColumns()[static_cast<size_t>(ion) + 1];
}

bool validLimits(const MeqLimits& limits)
{
    return std::isfinite(limits.low) && std::isfinite(limits.high) && limits.low > 0 &&
           limits.high > limits.low && std::isfinite(limits.high / limits.low);
}

AxisLimits columnLimits(const SchoellerColumn& column, const MeqLimits& limits, PlotUnit unit)
{
    if (column.scale || unit == PlotUnit::Meq)
        return {limits.low, limits.high};
    return {limits.low * column.weight, limits.high * column.weight};
}

std::optional<int> levelOf(double value, const AxisLimits& limits)
{
    if (!(value > 0) || !std::isfinite(value) || !(limits.low > 0) ||
        !(limits.high > limits.low))
        return std::nullopt;
    const double span = std::log10(limits.high / limits.low);
    if (!std::isfinite(span) || span <= 0)
        return std::nullopt;
    const double share = std::log10(value / limits.low) / span;
    return kSchoellerBottom - nearestEven(share * kAxisLevels);
}

ColumnGraduations columnGraduations(const AxisLimits& limits)
{
    ColumnGraduations out;
    // The first j x 10^e above the low limit. The comparison leaves a relative 1e-12 to the
    // limit, so that a limit which is itself a round number (0.001) does not count as "above"
    // through the last bit of its product.
    const double floor = limits.low * (1 + 1e-12);
    int digit = 0, exponent = 0;
    for (int e = kFirstExponent; e <= kLastExponent && digit == 0; ++e)
        for (int j = 1; j <= 9; ++j)
            if (decimal(j, e) > floor) {
                digit = j;
                exponent = e;
                break;
            }
    if (digit == 0 || !(limits.high >= limits.low))
        return out;

    const std::optional<int> top = levelOf(limits.high, limits);
    if (!top)
        return out;
    // Each pass: the long tick of digit x 10^e, then the short ticks of its digits; the
    // exponent bound keeps a huge upper limit from running on.
    for (; exponent <= kLastExponent + 1; ++exponent, digit = 1) {
        const double major = decimal(digit, exponent);
        if (major > limits.high * (1 + 1e-12))
            break;
        const std::optional<int> y = levelOf(major, limits);
        if (!y)
            break;
        out.ticks.push_back({major, *y, true});
        out.last = Graduation{major, *y, true};
        // The short ticks of the digits after the long one.
        for (int a = digit + 1; a <= 9; ++a) {
            const double minor = decimal(a, exponent);
            const std::optional<int> ym = levelOf(minor, limits);
            // Short ticks go on to the axis top (one level of slack for the rounding).
            if (!ym || *ym < kSchoellerTop - 1)
                continue;
            out.ticks.push_back({minor, *ym, false});
            out.last = Graduation{minor, *ym, false};
        }
    }
    return out;
}

std::string graduationText(double value, char separator)
{
    return engine::formatGeneral(value, 6, separator);
}

std::array<int, kSchoellerSlotCount> schoellerSlots(const engine::AnalysisTable& table)
{
    const std::vector<int> slots = selectionSlots(table, header::schoeller, kSchoellerSlotCount);
    std::array<int, kSchoellerSlotCount> rows{};
    std::copy(slots.begin(), slots.end(), rows.begin());
    return rows;
}

ColumnSums columnSums(const engine::AnalysisTable& table, int row,
                      const engine::SpeciesTable& species)
{
    ColumnSums sums;
    for (int i = 0; i < kIonColumnCount; ++i) {
        const SchoellerColumn& column = schoellerColumns()[static_cast<size_t>(i) + 1];
        for (const std::string_view ion : column.ions) {
            if (ion.empty())
                continue;
            const int c = table.findColumn(ion);
            if (c < 0)
                continue;
            // A negative concentration is a slip, not a value: it must not lower the sum.
            const double mg = std::max(0.0, static_cast<double>(table.value(row, c)));
            const double meq =
                std::max(0.0, static_cast<double>(table.valueMeq(row, c, species)));
            sums.mg[static_cast<size_t>(i)] += mg;
            sums.meq[static_cast<size_t>(i)] += meq;
        }
    }
    return sums;
}

SlotPoints slotPoints(const ColumnSums& sums, const PointRules& rules,
                      const engine::SpeciesTable& species, int margin)
{
    SlotPoints out;
    for (int i = 0; i < kIonColumnCount; ++i) {
        const auto index = static_cast<size_t>(i);
        const SchoellerColumn& column = schoellerColumns()[index + 1];
        double value = rules.unit == PlotUnit::Meq ? sums.meq[index] : sums.mg[index];
        double meq = sums.meq[index];
        if (!(value > 0) && rules.emptyValue && *rules.emptyValue > 0) {
            meq = *rules.emptyValue;
            value = meq;
            if (rules.unit == PlotUnit::Mg) {
                // meq/L to mg/L with the first ion of the column: x molar mass / |charge|.
                const engine::Species* s = species.find(column.ions[0]);
                if (s && s->molarMass > 0)
                    value = meq * static_cast<double>(s->molarMass) /
                            std::max(1, std::abs(s->charge));
            }
        }
        out.points[index] = {column.x, kNoPoint};
        const std::optional<int> y =
            levelOf(value, columnLimits(column, rules.limits, rules.unit));
        if (!y)
            continue;
        out.points[index].y = *y + margin;
        out.meq[index] = meq;
    }
    return out;
}

platform::Rgb defaultSlotColour(int slot)
{
    static const platform::Rgb colours[14] = {
        {152, 60, 3},  {5, 88, 30},    {120, 125, 13}, {5, 61, 190}, {136, 6, 151},
        {139, 12, 44}, {0, 145, 137},  {252, 130, 53}, {105, 48, 30}, {180, 85, 43},
        {105, 31, 190}, {236, 6, 151}, {239, 6, 44},   {100, 75, 137}};
    return slot >= 1 && slot <= 14 ? colours[slot - 1] : platform::kBlack;
}

SlotStyle slotStyle(const engine::TextGrid& lineStyles, int slot, char separator)
{
    SlotStyle style{defaultSlotColour(slot), slot, 3};
    const auto row = static_cast<size_t>(slot);
    const auto cellValue = [&](size_t column) -> std::optional<long double> {
        const std::string_view text = engine::trimmed(engine::gridCell(lineStyles, row, column));
        if (text.empty() || !engine::isNumeric(text, separator))
            return std::nullopt;
        const long double v = engine::parseNumber(text, separator);
        return std::isfinite(static_cast<double>(v)) ? std::optional(v) : std::nullopt;
    };
    if (const auto colour = cellValue(0); colour && *colour >= 0 && *colour <= 0xFFFFFF)
        style.colour = rgbOf(static_cast<engine::Colour>(*colour));
    if (const auto dash = cellValue(2); dash && std::fabs(*dash) < 1e6)
        style.dashStyle = nearestEven(static_cast<double>(*dash));
    if (const auto width = cellValue(3))
        style.width = std::clamp(nearestEven(static_cast<double>(*width)), 0, kWidestSlotLine);
    return style;
}

bool isMarkerStyle(int dashStyle) { return dashStyle >= 1 && dashStyle <= 9; }

int markSize(MarkShape shape)
{
    return shape == MarkShape::SmallSquare ? 2 : 5;
}

std::vector<Mark> styledMarks(platform::Point from, platform::Point to, int spacing,
                              int dashStyle)
{
    using S = MarkShape;
    // The first and second shape of each marker style; the single-shape styles repeat it.
    static const S shapes[9][2] = {
        {S::SmallSquare, S::SmallSquare}, {S::Circle, S::Circle},   {S::Cross, S::Cross},
        {S::Square, S::Square},           {S::SmallSquare, S::Circle},
        {S::SmallSquare, S::Cross},       {S::SmallSquare, S::Square},
        {S::Triangle, S::Square},         {S::Cross, S::Circle}};
    std::vector<Mark> marks;
    if (!isMarkerStyle(dashStyle))
        return marks;
    const auto& pair = shapes[dashStyle - 1];
    const double dx = from.x - to.x, dy = from.y - to.y; // pixels, from the end back
    const double length = std::hypot(dx, dy);
    const int steps = std::clamp(nearestEven(length / std::max(spacing, 1)), 0, 100000);
    marks.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        marks.push_back({{to.x + nearestEven(dx * t), to.y + nearestEven(dy * t)},
                         pair[i % 2]});
    }
    return marks;
}

platform::PenStyle penStyleOf(int dashStyle)
{
    switch (((dashStyle % 5) + 5) % 5) {
    case 1: return platform::PenStyle::Dash;
    case 2: return platform::PenStyle::Dot;
    case 3: return platform::PenStyle::DashDot;
    case 4: return platform::PenStyle::DashDotDot;
    default: return platform::PenStyle::Solid;
    }
}

} // namespace vsq::diagrams
