// Speed of the engine's hot paths: reading and writing a million cell values.
#include "engine/number_format.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace vsq::engine;

constexpr size_t kValueCount = 1'000'000;

// Values as a table of analyses holds them: concentrations spread over six decades (mg/L),
// pH around 7, conductivities of a few hundred uS/cm, and negative balances (%).
const std::vector<long double>& analysisValues()
{
    static const std::vector<long double> values = [] {
        std::mt19937_64 random(1);
        std::lognormal_distribution<double> concentration(1.0, 2.5); // mg/L
        std::normal_distribution<double> pH(7.2, 0.6);
        std::normal_distribution<double> conductivity(650, 300); // uS/cm
        std::normal_distribution<double> balance(0, 4);          // %
        std::vector<long double> v;
        v.reserve(kValueCount);
        for (size_t i = 0; i < kValueCount; ++i) {
            switch (i % 8) {
            case 0:
                v.push_back(pH(random));
                break;
            case 1:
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
    static std::vector<std::string> texts[2];
    auto& t = texts[separator == ',' ? 1 : 0];
    if (t.empty()) {
        t.reserve(kValueCount);
        for (long double x : analysisValues())
            t.push_back(formatCell(x, 4, 2, separator));
    }
    return t;
}

// Texts as they arrive from laboratories: foreign separators, detection limits, units, gaps.
const std::vector<std::string>& importedTexts()
{
    static const std::vector<std::string> texts = [] {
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
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseNumber(texts[i], separator));
        if (++i == texts.size())
            i = 0;
    }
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
        if (line.size() > 4000)
            line.clear();
        appendCell(line, values[i], 4, 2, '.');
        line += '\t';
        if (++i == values.size())
            i = 0;
    }
    benchmark::DoNotOptimize(line.data());
    state.SetItemsProcessed(state.iterations());
}

void formatGeneralOf(benchmark::State& state, const std::vector<long double>& values)
{
    size_t i = 0;
    for (auto _ : state) {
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

} // namespace

BENCHMARK_MAIN();
