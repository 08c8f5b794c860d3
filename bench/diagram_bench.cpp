// Drawing the Piper diagram of many analyses into a 1502 x 1502 PNG and into SVG: the time
// should grow in proportion to the number of analyses.
#include "kwale_document.h"

#include "diagrams/piper/piper_diagram.h"

#include "platform/qt/picture_render.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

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
