// The binary XY diagram's geometry and numbers as pure functions: the axis mappings and their
// inverses, "Zoom tout", the column list, the axis value of an analysis, the regression, the
// clipping of straight lines to the box and the frequency classes; and the writers of what a
// drawing or a computation leaves in the document's XY settings.
#pragma once

#include "xy_options.h"

#include "engine/document.h"
#include "engine/groups/group_style.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class SpeciesTable;
struct Species;
} // namespace vsq::engine

namespace vsq::diagrams {

// The plot box, thousandths: left 100, bottom 900, 800 wide and high.
inline constexpr int kXyBoxLeft = 100;
inline constexpr int kXyBoxRight = 900;
inline constexpr int kXyBoxTop = 100;
inline constexpr int kXyBoxBottom = 900;
inline constexpr int kXyBoxSize = 800;

// The most classes the frequency table holds.
inline constexpr int kMaxFrequencyClasses = 255;

// One axis of the box: its ends in data units and its kind.
struct XyScale {
    double min = 0; // "mini"
    double max = 1; // "maxi"
    bool log = false;
};

// A value's place along the box, thousandths, unrounded: 0 at "mini", 800 at "maxi"; a range
// of 0 counts as 1000 (linear: data units; logarithmic: decades). None on a logarithmic axis
// for a value <= 0 or ends <= 0.
std::optional<double> scaleOffset(double value, const XyScale& scale);
// The exact inverse of scaleOffset.
double valueAtOffset(double offset, const XyScale& scale);

// Thousandths of the drawing, rounded to the nearest integer (halves to even):
// x = 100 + offset, y = 900 - offset. None where scaleOffset gives none.
std::optional<int> xyMapX(double value, const XyScale& scale);
std::optional<int> xyMapY(double value, const XyScale& scale);
// The inverses (the mouse): data units at a drawing position in thousandths (not rounded).
double xyValueX(double thousandths, const XyScale& scale);
double xyValueY(double thousandths, const XyScale& scale);

// One row of the axis table, read as numbers (an empty or non-numeric cell reads 0).
struct XyAxisRow {
    double min = 0;              // "mini"
    double max = 0;              // "maxi"
    double step = 0;             // "pas"
    double firstStep = 0;        // "déb pas"
    std::optional<double> minLU; // "minLU", none when empty
    std::optional<double> maxLU; // "maxLU", none when empty
    int labelSize = 22;          // "taille", thousandths
    int modulo = 1;              // "modulo"
};
enum class XyAxis { X = 1, Y = 2 }; // the axis table's row
XyAxisRow readAxisRow(const engine::XySettings& settings, XyAxis axis);

// The scale pieces "Zoom tout" and the step check give.
struct XyAxisSteps {
    double min = 0;
    double max = 0;
    double step = 0;
    double firstStep = 0; // "déb pas"
};

// P(v) = sign(v) x 10^floor(log10 |v|); 0 for 0.
double leadingPower(double value);
// The first non-zero digit of v as written (0 for 0).
int leadingDigit(double value);
// "Zoom tout" from the drawn range: the minimum rounded down to one significant digit (and
// taken to 0 unless it is negative), the maximum rounded up; "pas" a tenth of the range's
// leading digit and power; "déb pas" 0. None when the range is empty (minLU = maxLU).
// 500..1500 gives 0, 2000, 200; -0.0347 gives -0.04 and 347 gives 400.
std::optional<XyAxisSteps> zoomAll(double minLU, double maxLU);
// The same for a logarithmic axis: the powers of ten around the positive range, "pas" 1.
// None when maxLU <= 0.
std::optional<XyAxisSteps> zoomAllLog(double minPositive, double maxLU);
// The step check of Enter in "maxi": the step unchanged while (maxi - mini) / pas lies in
// 2..10, else a tenth of the range's leading digit and power.
double checkedStep(double min, double max, double step);

// The X and Y lists: "n", "TDS", "Libellé", "Groupe", then every header from "T°C" to the last
// column whose trimmed header is not empty, in table order.
std::vector<std::string> xyColumnList(const engine::AnalysisTable& table);
// The unit label a click on list position `position` sets ("", "(mg/L)", "(µS/cm)",
// "(meq/L)", "‰").
std::string_view unitLabelOfPosition(int position, XyUnit unit);

// The isotope presets, in the list's order.
struct IsotopePresetRow {
    IsotopePreset preset;
    std::string_view item; // the list's text
    std::string_view xColumn;
    std::string_view yColumn;
    std::string_view xTitle;
    std::string_view yTitle;
    XyAxisSteps x; // "déb pas" 0
    XyAxisSteps y;
};
inline constexpr std::array<IsotopePresetRow, 5> kIsotopePresets = {{
    {IsotopePreset::Other, "autres", "", "", "", "", {}, {}},
    {IsotopePreset::O18H2,
     "18O / 2H",
     "18O",
     "2H",
     "d18O% V-SMOW",
     "d2H% V-SMOW",
     {-15, 10, 5, 0},
     {-100, 100, 20, 0}},
    {IsotopePreset::O18Cl,
     "18O / Cl",
     "18O",
     "Cl",
     "d18O% V-SMOW",
     "Cl mg/L",
     {-15, 10, 5, 0},
     {0, 1000, 200, 0}},
    {IsotopePreset::ClO18,
     "Cl / 18O",
     "Cl",
     "18O",
     "Cl mg/L",
     "d18O% V-SMOW",
     {0, 1000, 200, 0},
     {-15, 10, 5, 0}},
    {IsotopePreset::So4O18,
     "SO4 / 18O",
     "SO4",
     "18O",
     "SO4 mg/L",
     "d18O% V-SMOW",
     {0, 1000, 200, 0},
     {-15, 10, 5, 0}},
}};
const IsotopePresetRow& isotopePreset(IsotopePreset preset);
// Applies a preset to the settings and options: columns, titles, both axes' scales; row 6
// cleared, or (18O / 2H) made the active meteoric line with the line panel's text.
void applyIsotopePreset(IsotopePreset preset, engine::XySettings& settings, XyOptions& options);

// The Durov and Chadha plots: their columns on the axes (titles and unit labels follow) and
// their fixed scales, Durov 0 to 100 % step 10 on both axes, Chadha -100 to 100 % step 20 (its
// differences of shares are as often negative as positive).
enum class XyFixedPlot { Durov, Chadha };
void applyFixedPlot(XyFixedPlot plot, engine::XySettings& settings, XyOptions& options);

// Row 6 before a "Valider": with the "18O / 2H" preset or "y = a.x + b" ticked, the line panel's
// y = slope x + intercept clipped to the axis table's box, active when the panel's line box is
// ticked.
// Nothing changes otherwise.
void refreshLineRow6(engine::XySettings& settings, const XyOptions& options);
// The text of the user line: Y column + " = " + slope + " x " + X column, then " + " +
// intercept unless it is "0", then "  +-" + band unless the band is empty or "0" (texts as
// typed in the panel).
std::string userLineText(std::string_view xColumn, std::string_view yColumn, std::string_view slope,
                         std::string_view intercept, std::string_view band);

// A column of the table as the diagram reads it, looked up once per drawing.
struct XyColumn {
    std::string header;     // as chosen
    int column = -1;        // -1: no such column (reads 0)
    bool number = false;    // the "n" column: the analysis row
    bool ion = false;       // "Ca" to "SiO2": follows "unités"
    bool isotope = false;   // "18O", "2H", "3H": an empty cell is never plotted
    bool firstWord = false; // "cCALC", "Bal=0% si HCO3=": the first word of the cell
    const engine::Species* species = nullptr; // the ion's record, when a table was given
};
// With `species`, an ion column keeps its species record so that reading a value looks
// nothing up by name.
XyColumn resolveXyColumn(const engine::AnalysisTable& table, std::string_view header,
                         const engine::SpeciesTable* species = nullptr);

// An analysis' value on one axis, in the axis' unit.
struct XyReading {
    double value = 0;
    bool emptyFirstField = false; // the cell's first "|" field is empty
    bool isotopeMissing = false;  // an isotope column with an empty cell: not drawn
};
// Ion columns by `unit` (meq/L, mg/L; "Fact. Conc.": X the fifth "|" field, Y mmol/L); the "n"
// column the row number; other columns the number of the cell (the second "|" field with
// "mg/L"), with `absolute` its absolute value.
XyReading readAxisValue(const engine::AnalysisTable& table, const engine::SpeciesTable& species,
                        int row, const XyColumn& column, XyUnit unit, XyAxis axis, bool absolute);
// The value the regression and the frequencies take: the value plotted (readAxisValue), but
// only when the text it is read from is numeric ("cCALC" and "Bal=0% si HCO3=": its first
// word); none otherwise, so an empty or non-numeric cell is skipped rather than read as 0.
std::optional<long double> readStatisticValue(const engine::AnalysisTable& table,
                                              const engine::SpeciesTable& species, int row,
                                              const XyColumn& column, XyUnit unit, XyAxis axis,
                                              bool absolute);

// The styles of the groups met in one pass over the table, each group text looked up once.
class XyGroupStyles {
public:
    XyGroupStyles(const engine::TextGrid& styles, const engine::TextGrid& legend)
        : m_styles(styles), m_legend(legend)
    {
    }
    // The group's style; none when it has no style row or is not shown ("Affiche").
    std::optional<engine::GroupStyle> of(std::string_view group);

private:
    const engine::TextGrid& m_styles;
    const engine::TextGrid& m_legend;
    std::vector<std::pair<std::string, std::optional<engine::GroupStyle>>> m_seen;
};

// One point of a regression: its values and its analysis row.
struct XyPair {
    long double x = 0;
    long double y = 0;
    int row = 0;
};

// A least-squares line y = slope x + intercept, with the correlation (r clamped to -1..1).
struct XyRegression {
    int n = 0;
    bool defined = false; // false: fewer than 2 points or every X equal
    std::string reason;   // why it is undefined
    long double slope = 0;
    long double intercept = 0;
    long double r = 0; // 0 when every Y is equal
    long double r2 = 0;
    long double meanX = 0;
    long double meanY = 0;
    std::vector<int> rows; // the analysis rows used, in table order
};
// Sums in long double about a two-pass mean (exact for a large mean and a tiny spread).
XyRegression regression(std::span<const XyPair> pairs);
// The pairs of the analyses a regression takes: rows 1..N whose group is shown in the style
// table (and, with "Groupe n°", equals the group, both trimmed) and whose X and Y are numeric.
std::vector<XyPair> regressionPairs(const engine::Document& document,
                                    const engine::SpeciesTable& species, const XyOptions& options,
                                    const XyGroupChoice& groups);
// The texts of the regression panel: "n = ", the equation "Y = a . x + b", "R² = ", and the
// title "a . X + b   R²=".
struct XyRegressionTexts {
    std::string count;
    std::string equation;
    std::string r2;
    std::string title;
};
XyRegressionTexts regressionTexts(const XyRegression& regression, char separator);

// A straight segment in data units.
struct XySegment {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};
// The part of y = a x + b inside the box mini..maxi of both axes, from its left end to its
// right end; none when the line misses the box.
std::optional<XySegment> clipLine(double slope, double intercept, const XyScale& x,
                                  const XyScale& y);

// The frequency classes of the X values.
struct FrequencyClass {
    int count = 0;      // cumulated with the earlier classes when asked
    double centre = 0;  // data units
    double percent = 0; // of n
};
struct XyFrequencies {
    std::vector<FrequencyClass> classes;
    double width = 1; // class width, data units
    int n = 0;        // values read, those outside the classes included (percentages of n)
    int below = 0;    // values below class 0: in no class
    int above = 0;    // values at or above classes x width: in no class
};
// `classes` classes (1..255) of width `width` (1 when it is 0) from 0.
XyFrequencies frequencyClasses(std::span<const long double> values, int classes, double width,
                               FrequencyMode mode);
// The X values a frequency curve takes (the regression's reading, the frequency panel's
// groups).
std::vector<long double> frequencyValues(const engine::Document& document,
                                         const engine::SpeciesTable& species,
                                         const XyOptions& options);
// The result line: classes + " classes [" + width + "]  n=" + n.
std::string frequencyResultText(const XyFrequencies& frequencies, char separator);

// Writers into the document's XY settings. Numbers are written with a "." decimal point.
// Row 5 of the line table: the regression clipped to the box, "?" = "x", its text.
void writeRegressionLine(engine::XySettings& settings, const XySegment& segment,
                         std::string_view text);
// Row 6: the meteoric or user line clipped to the box; "?" set when `active`.
void writeLineRow6(engine::XySettings& settings, const std::optional<XySegment>& segment,
                   bool active, std::string_view text);
// "minLU" and "maxLU" of an axis as a drawing found them (empty when it drew nothing).
void writeDrawnRange(engine::XySettings& settings, XyAxis axis, std::optional<double> minLU,
                     std::optional<double> maxLU);
// "at" of a line table row (1 to 6), degrees.
void writeTextAngle(engine::XySettings& settings, int row, int degrees);
// "mini", "maxi", "pas" and "déb pas" of an axis.
void writeAxisSteps(engine::XySettings& settings, XyAxis axis, const XyAxisSteps& steps);
// The correction of a logarithmic axis whose "mini" is <= 0: "maxi" its absolute value (100
// when 0) and "mini" = "maxi" / 100. Returns the new pair.
XyAxisSteps correctLogAxis(engine::XySettings& settings, XyAxis axis);
// "Calcul" of the frequencies: Y 0..100 step 10, X "mini" 0 and "pas" = "maxi" / classes; the
// Y title "Fréq. cumulée" or "Fréquence".
void applyFrequencyScales(engine::XySettings& settings, int classes, FrequencyMode mode);

// A line table row read as numbers.
struct XyLineRow {
    platform::Rgb colour;
    int penWidth = 2; // pixels; 0 counts as 3
    bool active = false;
    std::string text;
    int angle = 0; // degrees
    XySegment segment;
    platform::Point textPosition; // thousandths; (0, 0) no text
};
XyLineRow readLineRow(const engine::XySettings& settings, int row);

} // namespace vsq::diagrams
