// Drawing the Riverside diagram of many analyses into a 1502 x 1502 PNG (the time should grow
// in proportion to the number of analyses), and the classes of every analysis.
#include "kwale_document.h"

#include "diagrams/irrigation/irrigation_diagram.h"

#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// `count` analyses cycling through the Kwale ones; the few published without a conductivity
// get 500 µS/cm, since an empty conductivity stops the drawing.
const vsq::engine::Document& irrigationAnalyses(int count)
{
    static std::map<int, std::unique_ptr<vsq::engine::Document>> documents;
    auto& document = documents[count];
    if (!document) {
        document = std::make_unique<vsq::engine::Document>();
        vsq::bench::readKwaleAnalyses(*document, count);
        vsq::engine::AnalysisTable& table = document->table;
        const int column = table.findColumn(vsq::engine::header::conductivity);
        for (int row = 1; row <= table.analysisCount(); ++row)
            if (vsq::engine::trimmed(table.cell(row, column)).empty())
                table.setCell(row, column, "500");
    }
    return *document;
}

void pngRiverside(benchmark::State& state)
{
    const vsq::engine::Document& document = irrigationAnalyses(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    vsq::diagrams::IrrigationDiagram diagram(document, species);
    diagram.options().chooseVariant(vsq::diagrams::IrrigationVariant::Riverside);
    constexpr int kSide = 1502; // pixels: the exported picture at 100 %
    size_t bytes = 0;
    for (auto _ : state) {
        auto picture = vsq::platform::renderPicture(
            vsq::platform::PictureFormat::Png, kSide, kSide, [&](vsq::platform::Canvas& canvas) {
                diagram.traite_canvas(canvas, 'F', kSide, kSide);
            });
        bytes = picture.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["points"] = static_cast<double>(diagram.points().size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(pngRiverside)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The classes alone: reading the conductivity and the cations, the three measures and the
// classes of the three variants, for every analysis.
void irrigationClasses(benchmark::State& state)
{
    const vsq::engine::Document& document = irrigationAnalyses(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    const vsq::diagrams::IrrigationReader reader(document.table, species,
                                                 vsq::diagrams::ConductivitySource::Measured);
    for (auto _ : state) {
        size_t length = 0;
        for (int row = 1; row <= document.table.analysisCount(); ++row) {
            const auto s = reader.sample(row);
            const double sar = vsq::diagrams::sodiumAdsorptionRatio(s.ions);
            length += vsq::diagrams::irrigationClass(vsq::diagrams::IrrigationVariant::Riverside,
                                                     s.conductivity, sar)
                          .size();
            length +=
                vsq::diagrams::wilcoxQuality(s.conductivity, vsq::diagrams::sodiumPercent(s.ions))
                    .has_value();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(irrigationClasses)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
