/*
 * Converts values to and from the diagram's thousandths box on linear or logarithmic scales, reads
 * and writes the axis and line tables of the XY settings as text cells, reads plotted values from
 * analysis cells in the chosen unit, and computes regressions, clipped lines and frequency
 * classes. A header is resolved once by resolveXyColumn into an XyColumn. Each row's value is then
 * read through readSource, either by readAxisValue (for drawing) or by readStatisticValue (which
 * keeps numeric cells only). regressionPairs and frequencyValues walk rows 1 to analysisCount,
 * filtered by the group choice and by XyGroupStyles. Results go back into the settings grid: line
 * row 5 holds the regression, line row 6 the preset or user line, and the axis rows are indexed by
 * the XyAxis value.
 */
#include "xy_geometry.h"

#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vsq::diagrams {

using engine::setGridCell;

namespace {

// Columns of the axis table and of the line table.
namespace axisColumn = engine::xyAxisColumn;
namespace lineColumn = engine::xyLineColumn;

// A scale end whose magnitude is at most this is treated as 0 by zoomAll, and a minimum not below
// minus this starts the axis at 0.
constexpr double kTiny = 0.00001; // below it a scale end counts as 0

// Settings cells are always parsed with '.' as the decimal separator, matching what `text` writes
// through numberToFileText, whatever separator the analysis table uses.
double number(std::string_view text)
{
    return static_cast<double>(engine::parseNumber(text, '.'));
}

std::string text(double value)
{
    return engine::numberToFileText(value);
}

// The n-th "|" field of a cell (1-based), trimmed; empty beyond the fields present.
std::string_view pipeField(std::string_view cell, int n)
{
    // Skips n-1 bars, so n of 1 or less returns the first field: pipeField("1.5 | 2 | x", 2) gives
    // "2", and asking for field 4 of that cell gives an empty view.
    for (int i = 1; i < n; ++i) {
        const size_t bar = cell.find('|');
        if (bar == std::string_view::npos)
            return {};
        cell.remove_prefix(bar + 1);
    }
    return engine::trimmed(cell.substr(0, cell.find('|')));
}

std::string_view firstWord(std::string_view text)
{
    text = engine::trimmed(text);
    // Keeps only what precedes the first space of the trimmed text, for example "12.3 calc" gives
    // "12.3"; text without a space is returned whole.
    return text.substr(0, text.find(' '));
}

// The scientific form of |v| gives its first digit and its decade consistently (999.99999...
// that prints as 1.000e+03 has digit 1 and decade 3).
struct Leading {
    int digit = 0;
    int decade = 0;
};
// Zero and non-finite values give digit 0 and decade 0. Otherwise -0.0452 prints as
// "4.52000000000000e-02", giving digit 4 and decade -2; the sign is dropped by fabs before
// printing.
Leading leadingOf(double value)
{
    if (value == 0 || !std::isfinite(value))
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    return {buffer[0] - '0', e ? std::atoi(e + 1) : 0};
}

// D(v): the first digit, plus 1 for a negative value (so a negative minimum rounds outwards).
int outwardDigit(double value)
{
    // For example, -53 gives 5 + 1 = 6, so zoomAll's minimum becomes 6 × -10 = -60, below the
    // value.
    return leadingDigit(value) + (value < 0 ? 1 : 0);
}

} // namespace

// Gives the distance from the scale's minimum in thousandths, from 0 at mini to kXyBoxSize at
// maxi. A zero range or zero decade count is replaced by 1000, which avoids a division by zero. On
// a log scale, a value or end that is not positive yields nothing. Example: linear 0..100 and
// value 25 give a quarter of kXyBoxSize; log 1..1000 and value 10 give a third.
std::optional<double> scaleOffset(double value, const XyScale& scale)
{
    if (!scale.log) {
        double range = scale.max - scale.min;
        if (range == 0)
            range = 1000;
        return (value - scale.min) / range * kXyBoxSize;
    }
    if (value <= 0 || scale.min <= 0 || scale.max <= 0)
        return std::nullopt;
    double decades = std::log10(scale.max / scale.min);
    if (decades == 0)
        decades = 1000;
    return std::log10(value / scale.min) / decades * kXyBoxSize;
}

// The inverse of scaleOffset, with the same 1000 substitution; a log scale with an end that is not
// positive returns 0 instead of a value.
double valueAtOffset(double offset, const XyScale& scale)
{
    if (!scale.log) {
        double range = scale.max - scale.min;
        if (range == 0)
            range = 1000;
        return scale.min + offset / kXyBoxSize * range;
    }
    if (scale.min <= 0 || scale.max <= 0)
        return 0;
    double decades = std::log10(scale.max / scale.min);
    if (decades == 0)
        decades = 1000;
    return scale.min * std::pow(10.0, offset / kXyBoxSize * decades);
}

std::optional<int> xyMapX(double value, const XyScale& scale)
{
    const auto offset = scaleOffset(value, scale);
    if (!offset)
        return std::nullopt;
    return kXyBoxLeft + nearestEven(*offset);
}

std::optional<int> xyMapY(double value, const XyScale& scale)
{
    const auto offset = scaleOffset(value, scale);
    if (!offset)
        return std::nullopt;
    // The offset is subtracted from the box bottom, so larger values get smaller Y thousandths,
    // higher in the box.
    return kXyBoxBottom - nearestEven(*offset);
}

double xyValueX(double thousandths, const XyScale& scale)
{
    return valueAtOffset(thousandths - kXyBoxLeft, scale);
}

double xyValueY(double thousandths, const XyScale& scale)
{
    return valueAtOffset(kXyBoxBottom - thousandths, scale);
}

// The axis row index is the XyAxis enumerator's value. minLU and maxLU stay unset unless their
// cells hold a value; the size and modulo cells are truncated to int.
XyAxisRow readAxisRow(const engine::XySettings& settings, XyAxis axis)
{
    const auto row = static_cast<size_t>(axis);
    const auto cell = [&](int column) { return engine::gridCell(settings.axes, row, column); };
    XyAxisRow r;
    r.min = number(cell(axisColumn::kMin));
    r.max = number(cell(axisColumn::kMax));
    r.step = number(cell(axisColumn::kStep));
    r.firstStep = number(cell(axisColumn::kFirstStep));
    if (engine::holdsValue(cell(axisColumn::kMinLU)))
        r.minLU = number(cell(axisColumn::kMinLU));
    if (engine::holdsValue(cell(axisColumn::kMaxLU)))
        r.maxLU = number(cell(axisColumn::kMaxLU));
    r.labelSize = static_cast<int>(number(cell(axisColumn::kLabelSize)));
    r.modulo = static_cast<int>(number(cell(axisColumn::kModulo)));
    return r;
}

// The signed power of ten of the value's leading decade: -530 gives -100, and 0.047 gives 0.01.
double leadingPower(double value)
{
    if (value == 0 || !std::isfinite(value))
        return 0;
    const double power = std::pow(10.0, leadingOf(value).decade);
    return value < 0 ? -power : power;
}

int leadingDigit(double value)
{
    return leadingOf(value).digit;
}

// Rounds the drawn range outwards to leading-digit bounds. For 3.2..47: lo is 3 × 1, hi is (4+1) ×
// 10 = 50, and lo then becomes 0 because it is not negative. The range is 50 and the step 5 × 10 /
// 10 = 5, giving {0, 50, 5, 0}. For -53..-12: lo is 6 × -10 = -60, hi is 1 × -10 = -10, and the
// step is 5. Equal or non-finite ends give nothing.
std::optional<XyAxisSteps> zoomAll(double minLU, double maxLU)
{
    if (minLU == maxLU || !std::isfinite(minLU) || !std::isfinite(maxLU))
        return std::nullopt;
    double lo = std::fabs(minLU) <= kTiny ? 0 : outwardDigit(minLU) * leadingPower(minLU);
    // A negative maximum rounds towards 0 (its leading digit alone), so that it stays above
    // the largest value: -53 gives -50.
    double hi = std::fabs(maxLU) <= kTiny ? 0
                : maxLU < 0               ? leadingDigit(maxLU) * leadingPower(maxLU)
                                          : (leadingDigit(maxLU) + 1) * leadingPower(maxLU);
    if (lo == 0 && hi == 0)
        lo = minLU;
    // Every minimum that is not below -kTiny, positive ones included, starts the axis at 0.
    if (lo > -kTiny)
        lo = 0;
    const double range = std::fabs(hi - lo);
    if (range == 0)
        return std::nullopt;
    // A tenth of the range's leading digit times its power: a range of 50 gives 5, and 0.3 gives
    // 0.03; a range no larger than kTiny uses a power of 1.
    const double step = leadingDigit(range) * (range <= kTiny ? 1 : leadingPower(range)) / 10;
    return XyAxisSteps{lo, hi, step, 0};
}

// Bounds are whole decades around the data: a smallest positive value of 0.3 and a maximum of 470
// give 0.1..1000. When both round to the same power, as 100 and 100 do, hi becomes ten times lo.
std::optional<XyAxisSteps> zoomAllLog(double minPositive, double maxLU)
{
    if (!(maxLU > 0) || !(minPositive > 0) || !std::isfinite(maxLU))
        return std::nullopt;
    const double lo = std::pow(10.0, std::floor(std::log10(minPositive)));
    double hi = std::pow(10.0, std::ceil(std::log10(maxLU)));
    if (hi <= lo)
        hi = lo * 10;
    // A label step of one decade above "mini": only the decades carry labels.
    return XyAxisSteps{lo, hi, lo * 10, 0};
}

// Keeps the step only when the range holds between 2 and 10 steps. Otherwise it uses a tenth of
// the range's outward leading value: 0..100 with step 1 (100 ticks) becomes 10. A step of 0 counts
// as infinitely many ticks and is always replaced.
double checkedStep(double min, double max, double step)
{
    const double range = max - min;
    const double ticks = step == 0 ? HUGE_VAL : range / step;
    if (ticks > 10 || ticks < 2)
        return outwardDigit(range) * leadingPower(range) / 10;
    return step;
}

// Returns the four fixed headers, then every header from the temperature column up to the last
// non-blank header at or after it. Blank headers between them are kept; no temperature column, or
// only blank headers, leaves the four alone.
std::vector<std::string> xyColumnList(const engine::AnalysisTable& table)
{
    std::vector<std::string> list = {
        std::string(engine::header::number), std::string(engine::header::tds),
        std::string(engine::header::label), std::string(engine::header::group)};
    const int first = table.findColumn(engine::header::temperature);
    if (first < 0)
        return list;
    int last = first - 1;
    for (int c = first; c < table.columnCount(); ++c)
        if (!engine::trimmed(table.cell(0, c)).empty())
            last = c;
    for (int c = first; c <= last; ++c)
        list.emplace_back(table.cell(0, c));
    return list;
}

// Positions matched by the fixed lists get their own label or none; any other position that is not
// negative takes the label of the chosen unit.
std::string_view unitLabelOfPosition(int position, XyUnit unit)
{
    const int p = position;
    if (p == 0 || (p >= 2 && p <= 5) || p == 15 || p == 16 || p == 52 || p >= 55)
        return "";
    if (p == 1 || p == 10 || p == 11 || p == 12)
        return "(mg/L)";
    if (p >= 6 && p <= 9)
        return "(µS/cm)";
    if (p == 17 || p == 18)
        return "(meq/L)";
    if (p == 50 || p == 51 || p == 53)
        return "‰";
    if (p < 0)
        return "";
    return unit == XyUnit::Meq ? "(meq/L)" : "(mg/L)";
}

// A preset absent from kIsotopePresets falls back to the table's first row.
const IsotopePresetRow& isotopePreset(IsotopePreset preset)
{
    for (const auto& row : kIsotopePresets)
        if (row.preset == preset)
            return row;
    return kIsotopePresets[0];
}

// Panel, bisector, title and row 6's active flag are always cleared first, so Other ends with them
// cleared. A named preset then sets columns, titles and both axes. O18H2 also re-enables the line
// panel and writes row 6 clipped to the preset's own ranges, not to the grid's previous ones.
void applyIsotopePreset(IsotopePreset preset, engine::XySettings& settings, XyOptions& options)
{
    options.preset = preset;
    options.line.panelShown = false;
    options.bisector = false;
    options.showTitle = false;
    setGridCell(settings.lines, 6, lineColumn::kActive, "");
    if (preset == IsotopePreset::Other)
        return;
    const IsotopePresetRow& row = isotopePreset(preset);
    options.xColumn = row.xColumn;
    options.yColumn = row.yColumn;
    settings.xTitle = row.xTitle;
    settings.yTitle = row.yTitle;
    writeAxisSteps(settings, XyAxis::X, row.x);
    writeAxisSteps(settings, XyAxis::Y, row.y);
    if (preset == IsotopePreset::O18H2) {
        options.line.panelShown = true;
        const XyScale x{row.x.min, row.x.max, false};
        const XyScale y{row.y.min, row.y.max, false};
        writeLineRow6(settings, clipLine(options.line.slope, options.line.intercept, x, y), true,
                      options.line.text);
    }
}

// Durov uses 0..100 by 10 on both axes, and any other fixed plot uses -100..100 by 20. The axis
// titles repeat the column headers, and the unit labels are cleared.
void applyFixedPlot(XyFixedPlot plot, engine::XySettings& settings, XyOptions& options)
{
    const bool durov = plot == XyFixedPlot::Durov;
    options.xColumn = durov ? engine::header::durovX : engine::header::cationDifference;
    options.yColumn = durov ? engine::header::durovY : engine::header::anionDifference;
    settings.xTitle = options.xColumn;
    settings.yTitle = options.yColumn;
    options.title = options.yColumn + "=f(" + options.xColumn + ")";
    options.xUnitLabel.clear();
    options.yUnitLabel.clear();
    const XyAxisSteps steps = durov ? XyAxisSteps{0, 100, 10, 0} : XyAxisSteps{-100, 100, 20, 0};
    writeAxisSteps(settings, XyAxis::X, steps);
    writeAxisSteps(settings, XyAxis::Y, steps);
}

// Only the O18H2 preset or a user line re-clip row 6 to the grid's current mini and maxi. Row 6's
// existing text is kept, and its active flag follows options.line.meteoric.
void refreshLineRow6(engine::XySettings& settings, const XyOptions& options)
{
    if (options.preset != IsotopePreset::O18H2 && !options.line.userLine)
        return;
    const XyAxisRow x = readAxisRow(settings, XyAxis::X);
    const XyAxisRow y = readAxisRow(settings, XyAxis::Y);
    const auto segment = clipLine(options.line.slope, options.line.intercept, {x.min, x.max, false},
                                  {y.min, y.max, false});
    const std::string text(engine::gridCell(settings.lines, 6, lineColumn::kText));
    // The line panel's box ("droite météorique mondiale ", "afficher la droite" for the user
    // line) says whether row 6 is drawn.
    writeLineRow6(settings, segment, options.line.meteoric, text);
}

// Builds text such as "2H = 8 x 18O + 10  +-2". The intercept is left out only when its text is
// exactly "0", and the band when it is empty or "0"; the comparisons are on text, not on values.
std::string userLineText(std::string_view xColumn, std::string_view yColumn, std::string_view slope,
                         std::string_view intercept, std::string_view band)
{
    std::string text =
        std::string(yColumn) + " = " + std::string(slope) + " x " + std::string(xColumn);
    if (intercept != "0")
        text += " + " + std::string(intercept);
    if (!band.empty() && band != "0")
        text += "  +-" + std::string(band);
    return text;
}

// Column 0 is the number column. An ion column lies between the calcium and silica columns
// inclusive, and only then, with a species table given, is its species looked up once here. The
// isotope and first-word flags come from the header text alone.
XyColumn resolveXyColumn(const engine::AnalysisTable& table, std::string_view header,
                         const engine::SpeciesTable* species)
{
    XyColumn c;
    c.header = std::string(engine::trimmed(header));
    c.column = table.findColumn(c.header);
    c.number = c.column == 0;
    const int first = table.findColumn(engine::header::calcium);
    const int last = table.findColumn(engine::header::silica);
    c.ion = c.column >= 0 && first >= 0 && last >= first && c.column >= first && c.column <= last;
    c.isotope = c.header == "18O" || c.header == "2H" || c.header == "3H";
    c.firstWord = c.header == engine::header::calculatedConductivity ||
                  c.header == engine::header::bicarbonateForBalance;
    if (species && c.ion)
        c.species = table.columnSpecies(c.column, *species);
    return c;
}

namespace {

// The text a value is read from, and the value as plotted.
struct Source {
    std::string_view text;
    long double value = 0;
};

// A missing column gives empty text and 0. The number column gives the row index itself as its
// value, with "0" as its text.
Source readSource(const engine::AnalysisTable& table, const engine::SpeciesTable& species, int row,
                  const XyColumn& column, XyUnit unit, XyAxis axis)
{
    if (column.column < 0)
        return {};
    if (column.number)
        return {"0", static_cast<long double>(row)};
    const std::string_view cell = table.cell(row, column.column);
    const char separator = table.decimalSeparator();
    if (column.ion) {
        const engine::Species* s =
            column.species ? column.species : table.columnSpecies(column.column, species);
        // Ion cells are read as mg/L. For meq/L they are divided by the molar mass and multiplied
        // by |charge|, so 80 with mass 40 and charge 2 gives 4. Charge 0 keeps mmol/L, and an
        // unknown mass keeps mg/L.
        const long double stored = table.value(row, column.column); // mg/L
        const bool massKnown = s && s->molarMass != 0;
        switch (unit) {
        case XyUnit::Meq: {
            if (!massKnown)
                return {pipeField(cell, 1), stored};
            const long double mmol = stored / s->molarMass;
            return {pipeField(cell, 1), s->charge == 0 ? mmol : mmol * std::abs(s->charge)};
        }
        case XyUnit::Mg:
            return {pipeField(cell, 1), stored};
        case XyUnit::ConcentrationFactor:
            // The concentration factor reads X from the cell's fifth field, parsed as it stands,
            // and Y as mmol/L when the mass is known.
            if (axis == XyAxis::X) {
                const std::string_view field = pipeField(cell, 5);
                return {field, engine::parseNumber(field, separator)};
            }
            return {pipeField(cell, 1), massKnown ? stored / s->molarMass : stored};
        }
    }
    // Non-ion cells use the first field. "mg/L" prefers a non-empty second field, and the
    // first-word columns then drop everything after the first space.
    std::string_view field = pipeField(cell, 1);
    // "mg/L" reads a non-ion column's second field when the computation wrote one; a column
    // with a single value keeps it rather than reading 0.
    if (unit == XyUnit::Mg) {
        const std::string_view second = pipeField(cell, 2);
        if (!second.empty())
            field = second;
    }
    if (column.firstWord)
        field = firstWord(field);
    return {field, engine::parseNumber(field, separator)};
}

} // namespace

// The value is always set from the parse, even for text that is not a number, so callers check
// emptyFirstField. isotopeMissing needs the whole cell blank; both flags stay false for a missing
// or number column.
XyReading readAxisValue(const engine::AnalysisTable& table, const engine::SpeciesTable& species,
                        int row, const XyColumn& column, XyUnit unit, XyAxis axis, bool absolute)
{
    XyReading reading;
    const Source source = readSource(table, species, row, column, unit, axis);
    reading.value = static_cast<double>(absolute ? std::fabs(source.value) : source.value);
    if (column.column >= 0 && !column.number) {
        const std::string_view cell = table.cell(row, column.column);
        reading.emptyFirstField = pipeField(cell, 1).empty();
        reading.isotopeMissing = column.isotope && engine::trimmed(cell).empty();
    }
    return reading;
}

// Gives nothing for a missing column or for text that is not numeric with the table's separator;
// the number column is always accepted.
std::optional<long double> readStatisticValue(const engine::AnalysisTable& table,
                                              const engine::SpeciesTable& species, int row,
                                              const XyColumn& column, XyUnit unit, XyAxis axis,
                                              bool absolute)
{
    if (column.column < 0)
        return std::nullopt;
    const Source source = readSource(table, species, row, column, unit, axis);
    if (!column.number && !engine::isNumeric(source.text, table.decimalSeparator()))
        return std::nullopt;
    return absolute ? std::fabs(source.value) : source.value;
}

// Results are cached per group text, empty results included, so styleOfGroup runs once per
// distinct group; the cache is searched linearly.
std::optional<engine::GroupStyle> XyGroupStyles::of(std::string_view group)
{
    for (const auto& [text, style] : m_seen)
        if (text == group)
            return style;
    m_seen.emplace_back(std::string(group), engine::styleOfGroup(m_styles, m_legend, group));
    return m_seen.back().second;
}

// The rows are recorded even when no line can be fitted. Example: (1,2), (2,4) and (3,6) give
// means 2 and 4, sxx 2, sxy 4 and syy 8, so the slope is 2, the intercept 0 and r is 4/√16 = 1.
// The correlation is clamped to [-1, 1] and computed only when syy > 0; otherwise r and r2 keep
// their defaults.
XyRegression regression(std::span<const XyPair> pairs)
{
    XyRegression r;
    r.n = static_cast<int>(pairs.size());
    for (const XyPair& p : pairs)
        r.rows.push_back(p.row);
    if (r.n < 2) {
        r.reason = "moins de 2 analyses";
        return r;
    }
    const long double n = r.n;
    long double sumX = 0, sumY = 0;
    for (const XyPair& p : pairs) {
        sumX += p.x;
        sumY += p.y;
    }
    long double meanX = sumX / n, meanY = sumY / n;
    // Second pass about the mean; the residual sums correct the mean's rounding.
    long double residualX = 0, residualY = 0;
    for (const XyPair& p : pairs) {
        residualX += p.x - meanX;
        residualY += p.y - meanY;
    }
    meanX += residualX / n;
    meanY += residualY / n;
    long double sxx = 0, syy = 0, sxy = 0;
    for (const XyPair& p : pairs) {
        const long double dx = p.x - meanX, dy = p.y - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    r.meanX = meanX;
    r.meanY = meanY;
    if (!std::isfinite(static_cast<double>(sxx)) || !std::isfinite(static_cast<double>(syy))) {
        r.reason = "valeurs trop grandes pour le calcul";
        return r;
    }
    if (!(sxx > 0)) {
        r.reason = "toutes les valeurs de X sont égales";
        return r;
    }
    r.defined = true;
    r.slope = sxy / sxx;
    r.intercept = meanY - r.slope * meanX;
    if (syy > 0) {
        r.r = std::clamp(sxy / std::sqrt(sxx * syy), -1.0L, 1.0L);
        r.r2 = r.r * r.r;
    }
    return r;
}

namespace {

// With allGroups every row is taken; otherwise a row is taken only when oneGroup is set and the
// trimmed texts match.
bool takesGroup(std::string_view group, const XyGroupChoice& groups)
{
    if (groups.allGroups)
        return true;
    return groups.oneGroup && engine::trimmed(group) == engine::trimmed(groups.group);
}

} // namespace

// Row 0 holds the headers, so analyses are rows 1 to analysisCount. Rows whose group is not chosen
// or has no style are skipped, and a pair is kept only when both X and Y read as numbers.
std::vector<XyPair> regressionPairs(const engine::Document& document,
                                    const engine::SpeciesTable& species, const XyOptions& options,
                                    const XyGroupChoice& groups)
{
    const engine::AnalysisTable& table = document.table;
    const XyColumn x = resolveXyColumn(table, options.xColumn, &species);
    const XyColumn y = resolveXyColumn(table, options.yColumn, &species);
    const int groupColumn = table.findColumn(engine::header::group);
    XyGroupStyles styles(document.xy.styles, document.legend);
    std::vector<XyPair> pairs;
    for (int row = 1; row <= table.analysisCount(); ++row) {
        const std::string_view group = table.cell(row, groupColumn);
        if (!takesGroup(group, groups) || !styles.of(group))
            continue;
        const auto vx =
            readStatisticValue(table, species, row, x, options.unit, XyAxis::X, options.x.absolute);
        const auto vy =
            readStatisticValue(table, species, row, y, options.unit, XyAxis::Y, options.y.absolute);
        if (vx && vy)
            pairs.push_back({*vx, *vy, row});
    }
    return pairs;
}

// The equation uses general format with precision 15, and the title uses 4 decimals and 2 for R².
// The sign is taken from the intercept and its magnitude is printed. An undefined regression
// leaves its reason in the equation and the other texts empty, apart from the count.
XyRegressionTexts regressionTexts(const XyRegression& r, char separator)
{
    XyRegressionTexts t;
    t.count = "n = " + std::to_string(r.n);
    if (!r.defined) {
        t.equation = r.reason;
        return t;
    }
    const auto plain = [&](long double v) { return engine::formatGeneral(v, 15, separator); };
    const char* sign = r.intercept < 0 ? " - " : " + ";
    t.equation = "Y = " + plain(r.slope) + " . x " + sign + plain(std::fabs(r.intercept));
    t.r2 = "R² = " + plain(r.r2);
    t.title = engine::formatDecimals(r.slope, 4, separator) + " . X " + sign +
              engine::formatDecimals(std::fabs(r.intercept), 4, separator) +
              "   R²=" + engine::formatDecimals(r.r2, 2, separator);
    return t;
}

// The bounds are ordered first, so reversed scales clip the same way. Example: slope 1, intercept
// 0, X 0..10, Y 0..5 gives atLow 0 and atHigh 5, so the segment runs from x 0 to x 5. The right
// end is clipped by yHigh and takes exactly 5 rather than a recomputed y. A horizontal line spans
// the whole X range when inside Y, and nothing otherwise.
std::optional<XySegment> clipLine(double slope, double intercept, const XyScale& x,
                                  const XyScale& y)
{
    const double xLow = std::min(x.min, x.max), xHigh = std::max(x.min, x.max);
    const double yLow = std::min(y.min, y.max), yHigh = std::max(y.min, y.max);
    if (!std::isfinite(slope) || !std::isfinite(intercept))
        return std::nullopt;
    if (slope == 0) {
        if (intercept < yLow || intercept > yHigh)
            return std::nullopt;
        return XySegment{xLow, intercept, xHigh, intercept};
    }
    // Where the line crosses the box's bottom and top.
    const double atLow = (yLow - intercept) / slope;
    const double atHigh = (yHigh - intercept) / slope;
    double left = std::max(xLow, std::min(atLow, atHigh));
    double right = std::min(xHigh, std::max(atLow, atHigh));
    if (left > right)
        return std::nullopt;
    const auto yAt = [&](double v, bool fromLow, bool fromHigh) {
        if (fromLow)
            return yLow;
        if (fromHigh)
            return yHigh;
        return slope * v + intercept;
    };
    const bool leftClipped = left > xLow;
    const bool rightClipped = right < xHigh;
    const double y1 = yAt(left, leftClipped && left == atLow, leftClipped && left == atHigh);
    const double y2 = yAt(right, rightClipped && right == atLow, rightClipped && right == atHigh);
    return XySegment{left, y1, right, y2};
}

// Class k covers [k·w, (k+1)·w) with its centre at (k+0.5)·w; the class count is clamped and a
// zero or non-finite width becomes 1. Example: width 10, 3 classes and values 5, 15, 15, 42, -1
// give counts 1, 2, 0, with 1 above, 1 below and n 5. The percentages 20, 40 and 0 are of n, which
// includes the values outside the classes.
XyFrequencies frequencyClasses(std::span<const long double> values, int classes, double width,
                               FrequencyMode mode)
{
    XyFrequencies f;
    classes = std::clamp(classes, 1, kMaxFrequencyClasses);
    f.width = width == 0 || !std::isfinite(width) ? 1 : width;
    f.classes.resize(static_cast<size_t>(classes));
    const long double w = f.width;
    for (int k = 0; k < classes; ++k)
        f.classes[static_cast<size_t>(k)].centre = static_cast<double>((k + 0.5L) * w);
    for (const long double v : values) {
        ++f.n;
        const long double index = std::floor(v / w);
        // Written as a negated comparison so that a NaN quotient also counts as below.
        if (!(index >= 0))
            ++f.below;
        else if (index >= classes)
            ++f.above;
        else
            ++f.classes[static_cast<size_t>(index)].count;
    }
    // In cumulated mode each class adds all earlier ones, so the counts 1, 2, 0 become 1, 3, 3.
    if (mode == FrequencyMode::Cumulated)
        for (size_t k = 1; k < f.classes.size(); ++k)
            f.classes[k].count += f.classes[k - 1].count;
    for (FrequencyClass& c : f.classes)
        c.percent = f.n > 0 ? static_cast<double>(c.count * 100.0L / f.n) : 0;
    return f;
}

std::vector<long double> frequencyValues(const engine::Document& document,
                                         const engine::SpeciesTable& species,
                                         const XyOptions& options)
{
    // Uses the frequency panel's own group choice, not the regression's; only X is read, and Y is
    // left at 0.
    const std::vector<XyPair> pairs = [&] {
        // The frequencies need only X: read it alone.
        const engine::AnalysisTable& table = document.table;
        const XyColumn x = resolveXyColumn(table, options.xColumn, &species);
        const int groupColumn = table.findColumn(engine::header::group);
        XyGroupStyles styles(document.xy.styles, document.legend);
        std::vector<XyPair> out;
        for (int row = 1; row <= table.analysisCount(); ++row) {
            const std::string_view group = table.cell(row, groupColumn);
            if (!takesGroup(group, options.frequency.groups) || !styles.of(group))
                continue;
            if (const auto v = readStatisticValue(table, species, row, x, options.unit, XyAxis::X,
                                                  options.x.absolute))
                out.push_back({*v, 0, row});
        }
        return out;
    }();
    std::vector<long double> values;
    values.reserve(pairs.size());
    for (const XyPair& p : pairs)
        values.push_back(p.x);
    return values;
}

// For example "10 classes [2.5]  n=40".
std::string frequencyResultText(const XyFrequencies& f, char separator)
{
    return std::to_string(f.classes.size()) + " classes [" +
           engine::formatGeneral(f.width, 15, separator) + "]  n=" + std::to_string(f.n);
}

// Row 5 of the line table holds the regression line: its text, its active flag and both ends,
// written in file format.
void writeRegressionLine(engine::XySettings& settings, const XySegment& s, std::string_view t)
{
    auto& lines = settings.lines;
    setGridCell(lines, 5, lineColumn::kText, t);
    setGridCell(lines, 5, lineColumn::kActive, engine::kFlagSet);
    setGridCell(lines, 5, lineColumn::kX1, text(s.x1));
    setGridCell(lines, 5, lineColumn::kY1, text(s.y1));
    setGridCell(lines, 5, lineColumn::kX2, text(s.x2));
    setGridCell(lines, 5, lineColumn::kY2, text(s.y2));
}

// Row 6 is active only when asked and a segment exists, and its text is always written. Without a
// segment the previous coordinates stay in the cells.
void writeLineRow6(engine::XySettings& settings, const std::optional<XySegment>& segment,
                   bool active, std::string_view t)
{
    auto& lines = settings.lines;
    setGridCell(lines, 6, lineColumn::kActive, active && segment ? engine::kFlagSet : "");
    setGridCell(lines, 6, lineColumn::kText, t);
    if (!segment)
        return;
    setGridCell(lines, 6, lineColumn::kX1, text(segment->x1));
    setGridCell(lines, 6, lineColumn::kY1, text(segment->y1));
    setGridCell(lines, 6, lineColumn::kX2, text(segment->x2));
    setGridCell(lines, 6, lineColumn::kY2, text(segment->y2));
}

// An absent side writes an empty cell.
void writeDrawnRange(engine::XySettings& settings, XyAxis axis, std::optional<double> minLU,
                     std::optional<double> maxLU)
{
    const auto row = static_cast<size_t>(axis);
    setGridCell(settings.axes, row, axisColumn::kMinLU, minLU ? text(*minLU) : "");
    setGridCell(settings.axes, row, axisColumn::kMaxLU, maxLU ? text(*maxLU) : "");
}

// Rows outside 1..6 are ignored without writing anything.
void writeTextAngle(engine::XySettings& settings, int row, int degrees)
{
    if (row >= 1 && row <= 6)
        setGridCell(settings.lines, static_cast<size_t>(row), lineColumn::kAngle,
                    std::to_string(degrees));
}

void writeAxisSteps(engine::XySettings& settings, XyAxis axis, const XyAxisSteps& steps)
{
    const auto row = static_cast<size_t>(axis);
    setGridCell(settings.axes, row, axisColumn::kMin, text(steps.min));
    setGridCell(settings.axes, row, axisColumn::kMax, text(steps.max));
    setGridCell(settings.axes, row, axisColumn::kStep, text(steps.step));
    setGridCell(settings.axes, row, axisColumn::kFirstStep, text(steps.firstStep));
}

// mini becomes |maxi| / 100 and maxi becomes |maxi|, so -500 gives 5..500 and 0 gives 1..100. The
// steps are returned as read and not rewritten.
XyAxisSteps correctLogAxis(engine::XySettings& settings, XyAxis axis)
{
    const XyAxisRow r = readAxisRow(settings, axis);
    double max = std::fabs(r.max);
    if (max == 0)
        max = 100;
    const XyAxisSteps steps{max / 100, max, r.step, r.firstStep};
    const auto row = static_cast<size_t>(axis);
    setGridCell(settings.axes, row, axisColumn::kMin, text(steps.min));
    setGridCell(settings.axes, row, axisColumn::kMax, text(steps.max));
    return steps;
}

// Y becomes a percentage axis 0..100 by 10. Row 1 of the axis table gets mini 0 and a step of X's
// maxi divided by the clamped class count, so maxi 50 with 10 classes gives 5.
void applyFrequencyScales(engine::XySettings& settings, int classes, FrequencyMode mode)
{
    classes = std::clamp(classes, 1, kMaxFrequencyClasses);
    const XyAxisRow x = readAxisRow(settings, XyAxis::X);
    writeAxisSteps(settings, XyAxis::Y, {0, 100, 10, 0});
    setGridCell(settings.axes, 1, axisColumn::kMin, "0");
    setGridCell(settings.axes, 1, axisColumn::kStep, text(x.max / classes));
    settings.yTitle = mode == FrequencyMode::Cumulated ? "Fréq. cumulée" : "Fréquence";
}

// The row is active only when its trimmed cell is exactly "x". The colour cell is parsed as a
// number before being converted to an Rgb, and the angle and text position are truncated to int.
XyLineRow readLineRow(const engine::XySettings& settings, int row)
{
    const auto r = static_cast<size_t>(row);
    const auto cell = [&](int column) { return engine::gridCell(settings.lines, r, column); };
    XyLineRow line;
    line.colour = rgbOf(static_cast<engine::Colour>(number(cell(lineColumn::kColour))));
    line.penWidth = static_cast<int>(number(cell(lineColumn::kWidth)));
    line.active = engine::trimmed(cell(lineColumn::kActive)) == "x";
    line.text = std::string(cell(lineColumn::kText));
    line.angle = static_cast<int>(number(cell(lineColumn::kAngle)));
    line.segment = {number(cell(lineColumn::kX1)), number(cell(lineColumn::kY1)),
                    number(cell(lineColumn::kX2)), number(cell(lineColumn::kY2))};
    line.textPosition = {static_cast<int>(number(cell(lineColumn::kTextX))),
                         static_cast<int>(number(cell(lineColumn::kTextY)))};
    return line;
}

} // namespace vsq::diagrams
