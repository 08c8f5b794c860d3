// Speed of the engine's hot paths: reading and writing a million cell values.
#include "engine/analysis_table.h"
#include "engine/grid/row_sort.h"
#include "engine/number_format.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vsq::engine;

// Every generated vector holds this many values. The benchmark loops walk through them and wrap
// back to the start.
constexpr size_t kValueCount = 1'000'000;

// Values as a table of analyses holds them: concentrations spread over six decades (mg/L),
// pH around 7, conductivities of a few hundred uS/cm, and negative balances (%).
const std::vector<long double>& analysisValues()
{
    // The immediately invoked lambda fills the static once, on first use. That first use happens
    // in a benchmark's setup, outside the timed loop.
    static const std::vector<long double> values = [] {
        std::mt19937_64 random(1);
        // A log-normal with parameters 1.0 and 2.5 has a median of e, about 2.7 mg/L. It spreads
        // over several decades on either side.
        std::lognormal_distribution<double> concentration(1.0, 2.5); // mg/L
        std::normal_distribution<double> pH(7.2, 0.6);
        std::normal_distribution<double> conductivity(650, 300); // uS/cm
        std::normal_distribution<double> balance(0, 4);          // %
        std::vector<long double> v;
        v.reserve(kValueCount);
        for (size_t i = 0; i < kValueCount; ++i) {
            // The index modulo 8 fixes the mix. Index 0, 8, 16 and so on gives pH, 1 gives
            // conductivity, 2 gives balance, and the other five of every eight give
            // concentrations.
            switch (i % 8) {
            case 0:
                v.push_back(pH(random));
                break;
            case 1:
                // A normal draw with mean 650 and spread 300 falls below zero about 1.5 % of the
                // time. Taking the absolute value keeps every conductivity positive.
                v.push_back(std::fabs(conductivity(random)));
                break;
            case 2:
                v.push_back(balance(random));
                break;
            default:
                v.push_back(concentration(random));
                break;
            }
        }
        return v;
    }();
    return values;
}

// Very small computed quantities (activities, constants): the two-step scaling range.
const std::vector<long double>& smallValues()
{
    static const std::vector<long double> values = [] {
        std::mt19937_64 random(2);
        // The exponent is drawn uniformly between -16 and -9, so the values run from 1e-16 to
        // 1e-9.
        std::uniform_real_distribution<double> logActivity(-16, -9);
        std::vector<long double> v;
        v.reserve(kValueCount);
        for (size_t i = 0; i < kValueCount; ++i)
            v.push_back(std::pow(10.0L, logActivity(random)));
        return v;
    }();
    return values;
}

// Cell texts as the grid writes them (four significant digits, two decimals).
const std::vector<std::string>& cellTexts(char separator)
{
    // There are two lazily filled caches. ',' uses slot 1, and every other separator shares slot
    // 0.
    static std::vector<std::string> texts[2];
    auto& t = texts[separator == ',' ? 1 : 0];
    if (t.empty()) {
        t.reserve(kValueCount);
        // The texts are the formatted forms of analysisValues, so they hold the same mix of pH,
        // conductivity, balance and concentrations.
        for (long double x : analysisValues())
            t.push_back(formatCell(x, 4, 2, separator));
    }
    return t;
}

// Texts as they arrive from laboratories: foreign separators, detection limits, units, gaps.
const std::vector<std::string>& importedTexts()
{
    static const std::vector<std::string> texts = [] {
        // The ten shapes repeat in order, with element i being shapes[i % 10]. Each run therefore
        // mixes both separators, a "<" limit, spaces, an exponent, a unit suffix, an empty cell
        // and a non-number.
        const std::string shapes[] = {"12,5", "<0,02", "7.85",        " 123.4 ", "n.a",
                                      "",     "1E-3",  "0,0045 mg/L", "1520",    "-3,2"};
        std::vector<std::string> t;
        t.reserve(kValueCount);
        for (size_t i = 0; i < kValueCount; ++i)
            t.push_back(shapes[i % std::size(shapes)]);
        return t;
    }();
    return texts;
}

void parseTexts(benchmark::State& state, const std::vector<std::string>& texts, char separator)
{
    // The index wraps at the end of the vector, so successive iterations parse different texts
    // instead of hitting one cached case.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseNumber(texts[i], separator));
        if (++i == texts.size())
            i = 0;
    }
    // Each iteration parses exactly one text, so items equal iterations.
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseCellText(benchmark::State& state)
{
    parseTexts(state, cellTexts(','), ',');
}
// "." texts read with "," as separator: the first "." is taken as the separator.
void BM_ParseForeignSeparator(benchmark::State& state)
{
    parseTexts(state, cellTexts('.'), ',');
}
void BM_ParseImportedText(benchmark::State& state)
{
    parseTexts(state, importedTexts(), '.');
}

void BM_FormatCell(benchmark::State& state)
{
    const auto& values = analysisValues();
    size_t i = 0;
    for (auto _ : state) {
        // Each value is formatted with ',' as the separator, four significant digits and two
        // decimals, matching cellTexts(',').
        benchmark::DoNotOptimize(formatCell(values[i], 4, 2, ','));
        if (++i == values.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Writing a row of a text export: cells appended to one reused line.
void BM_AppendCell(benchmark::State& state)
{
    const auto& values = analysisValues();
    std::string line;
    line.reserve(4096);
    size_t i = 0;
    for (auto _ : state) {
        // Clearing once the line passes 4000 characters keeps appends within the 4096 reserved
        // bytes, so reallocation is kept out of the timing.
        if (line.size() > 4000)
            line.clear();
        appendCell(line, values[i], 4, 2, '.');
        line += '\t';
        if (++i == values.size())
            i = 0;
    }
    // The finished line is passed to DoNotOptimize once, after the loop, so the appends cannot be
    // removed.
    benchmark::DoNotOptimize(line.data());
    state.SetItemsProcessed(state.iterations());
}

void formatGeneralOf(benchmark::State& state, const std::vector<long double>& values)
{
    size_t i = 0;
    for (auto _ : state) {
        // Both the general and the small benchmarks pass the same arguments and differ only in
        // their values.
        benchmark::DoNotOptimize(formatGeneral(values[i], 15, '.'));
        if (++i == values.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatGeneral(benchmark::State& state)
{
    formatGeneralOf(state, analysisValues());
}
void BM_FormatGeneralSmall(benchmark::State& state)
{
    formatGeneralOf(state, smallValues());
}

BENCHMARK(BM_ParseCellText);
BENCHMARK(BM_ParseForeignSeparator);
BENCHMARK(BM_ParseImportedText);
BENCHMARK(BM_FormatCell);
BENCHMARK(BM_AppendCell);
BENCHMARK(BM_FormatGeneral);
BENCHMARK(BM_FormatGeneralSmall);

// 10,000 analyses as a survey holds them: names, a few dozen places (many equal labels),
// dates, field values and major ions written as the grid writes them.
const AnalysisTable& surveyTable()
{
    // The table is built once and shared by every sort benchmark. Each benchmark copies it, so
    // this original stays unsorted.
    static const AnalysisTable table = [] {
        constexpr int kAnalyses = 10'000;
        AnalysisTable t;
        t.setRowCount(kAnalyses + 1);
        t.setAnalysisCount(kAnalyses);
        std::mt19937_64 random(3);
        std::lognormal_distribution<double> concentration(3.0, 1.2); // mg/L
        std::normal_distribution<double> pH(7.2, 0.5);
        std::normal_distribution<double> conductivity(650, 250); // uS/cm
        std::uniform_int_distribution<int> place(1, 40), day(1, 28), month(1, 12), year(0, 30);
        const char* const ions[] = {"Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4", "NO3"};
        // Columns are looked up by the header names exactly as written. The ion columns below are
        // looked up the same way.
        const int nameColumn = t.findColumn("Nom"), labelColumn = t.findColumn("Libellé");
        const int dateColumn = t.findColumn("Date"), pHColumn = t.findColumn("pH");
        const int conductivityColumn = t.findColumn("c25°C");
        for (int r = 1; r <= kAnalyses; ++r) {
            // Column 0 holds the row number, formatted with no decimals.
            t.setCell(r, 0, formatCell(r, 4, 0, '.'));
            // Names are drawn below 100,000 for 10,000 analyses, so equal names occur: about
            // 10,000² / 2 / 100,000, roughly 500 pairs, are expected.
            t.setCell(r, nameColumn, "F" + std::to_string(random() % 100'000));
            // With 40 places and 10,000 analyses, each label covers about 250 rows.
            t.setCell(r, labelColumn, "Forage de la station " + std::to_string(place(random)));
            // Dates are unpadded day/month/year. Days stop at 28 so every date is valid in every
            // month, and years run from 1990 to 2020.
            t.setCell(r, dateColumn, std::to_string(day(random)) + "/" +
                                         std::to_string(month(random)) + "/" +
                                         std::to_string(1990 + year(random)));
            t.setCell(r, pHColumn, formatCell(pH(random), 4, 2, '.'));
            t.setCell(r, conductivityColumn,
                      formatCell(std::fabs(conductivity(random)), 4, 0, '.'));
            for (const char* ion : ions)
                t.setCell(r, t.findColumn(ion), formatCell(concentration(random), 4, 2, '.'));
        }
        return t;
    }();
    return table;
}

// Each iteration sorts a fresh copy of the unsorted table (the copy is not timed).
void sortSurvey(benchmark::State& state, const char* column, SortKind kind)
{
    // The column index is taken once, from the shared table, before the loop starts.
    const int c = surveyTable().findColumn(column);
    for (auto _ : state) {
        // The copy is made with timing paused, so every timed sort starts from the same unsorted
        // order and measures only sortRows.
        state.PauseTiming();
        AnalysisTable table = surveyTable();
        state.ResumeTiming();
        benchmark::DoNotOptimize(sortRows(table, c, kind));
    }
    // Items are analyses sorted, that is, iterations times the table's analysis count.
    state.SetItemsProcessed(state.iterations() * surveyTable().analysisCount());
}

void BM_SortAnalysesByNumber(benchmark::State& state)
{
    sortSurvey(state, "Cl", SortKind::NumberAscending);
}
void BM_SortAnalysesByNumberDescending(benchmark::State& state)
{
    sortSurvey(state, "Cl", SortKind::NumberDescending);
}
// Labels: 40 places, about 250 analyses each, so equal cells dominate.
void BM_SortAnalysesByLabel(benchmark::State& state)
{
    sortSurvey(state, "Libellé", SortKind::TextAscending);
}
void BM_SortAnalysesByName(benchmark::State& state)
{
    sortSurvey(state, "Nom", SortKind::TextAscending);
}
void BM_SortAnalysesByDate(benchmark::State& state)
{
    sortSurvey(state, "Date", SortKind::DateAscending);
}

BENCHMARK(BM_SortAnalysesByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAnalysesByNumberDescending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAnalysesByLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAnalysesByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAnalysesByDate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
