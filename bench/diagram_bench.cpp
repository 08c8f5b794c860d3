// Drawing the Piper diagram of many analyses into a 1502 x 1502 PNG and into SVG (the time
// should grow in proportion to the number of analyses), and the Schoeller-Berkaloff diagram of
// its 25 slots.
#include "kwale_document.h"

#include "diagrams/piper/piper_diagram.h"
#include "diagrams/schoeller/schoeller_diagram.h"

#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// `count` analyses cycling through the Kwale published ones, a group per tenth, read once.
const vsq::engine::Document& analyses(int count)
{
    static std::map<int, std::unique_ptr<vsq::engine::Document>> documents;
    auto& document = documents[count];
    if (!document) {
        document = std::make_unique<vsq::engine::Document>();
        vsq::bench::readKwaleAnalyses(*document, count);
    }
    return *document;
}

void drawPiper(benchmark::State& state, vsq::platform::PictureFormat format)
{
    const vsq::engine::Document& document = analyses(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    vsq::diagrams::PiperDiagram diagram(document, species);
    constexpr int kSide = 1502; // pixels: the exported picture at 100 %
    size_t bytes = 0;
    for (auto _ : state) {
        auto picture = vsq::platform::renderPicture(format, kSide, kSide,
                                                    [&](vsq::platform::Canvas& canvas) {
                                                        diagram.traite_canvas(canvas, 'F', kSide,
                                                                              kSide);
                                                    });
        bytes = picture.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["points"] = static_cast<double>(diagram.diamondPoints().size() * 3);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}

void pngPiper(benchmark::State& state) { drawPiper(state, vsq::platform::PictureFormat::Png); }
void svgPiper(benchmark::State& state) { drawPiper(state, vsq::platform::PictureFormat::Svg); }

BENCHMARK(pngPiper)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(svgPiper)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// 25 Kwale analyses, each in the slot of its row.
const vsq::engine::Document& schoellerAnalyses()
{
    static std::unique_ptr<vsq::engine::Document> document;
    if (!document) {
        document = std::make_unique<vsq::engine::Document>();
        vsq::bench::readKwaleAnalyses(*document, vsq::diagrams::kSchoellerSlotCount);
        vsq::engine::AnalysisTable& table = document->table;
        const int column = table.findColumn(vsq::engine::header::schoeller);
        for (int row = 1; row <= table.analysisCount(); ++row)
            table.setCell(row, column, std::to_string(row));
    }
    return *document;
}

void drawSchoeller(benchmark::State& state, vsq::platform::PictureFormat format)
{
    const vsq::engine::Document& document = schoellerAnalyses();
    const vsq::engine::SpeciesTable species;
    vsq::diagrams::SchoellerDiagram diagram(document, species);
    constexpr int kSide = 1502; // pixels: the exported picture at 100 %
    size_t bytes = 0;
    for (auto _ : state) {
        auto picture = vsq::platform::renderPicture(format, kSide, kSide,
                                                    [&](vsq::platform::Canvas& canvas) {
                                                        diagram.traite_canvas(canvas, 'F', kSide,
                                                                              kSide);
                                                    });
        bytes = picture.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["slots"] = static_cast<double>(diagram.drawnSlots().size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

void pngSchoeller(benchmark::State& state)
{
    drawSchoeller(state, vsq::platform::PictureFormat::Png);
}
void svgSchoeller(benchmark::State& state)
{
    drawSchoeller(state, vsq::platform::PictureFormat::Svg);
}

// The drawing alone, on the bitmap the PNG is encoded from.
void imageSchoeller(benchmark::State& state)
{
    const vsq::engine::Document& document = schoellerAnalyses();
    const vsq::engine::SpeciesTable species;
    vsq::diagrams::SchoellerDiagram diagram(document, species);
    constexpr int kSide = 1502; // pixels
    for (auto _ : state) {
        const QImage image = vsq::platform::renderImage(kSide, kSide,
                                                        [&](vsq::platform::Canvas& canvas) {
                                                            diagram.traite_canvas(canvas, 'F',
                                                                                  kSide, kSide);
                                                        });
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(imageSchoeller)->Unit(benchmark::kMillisecond);
BENCHMARK(pngSchoeller)->Unit(benchmark::kMillisecond);
BENCHMARK(svgSchoeller)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
