// Drawing the Piper diagram of many analyses into a 1502 x 1502 PNG and into SVG: the time
// should grow in proportion to the number of analyses.
#include "real_analyses.h"

#include "diagrams/piper/piper_diagram.h"

#include "platform/qt/picture_render.h"

#include "io/text_table/text_table_reader.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

// `count` analyses cycling through the Kwale published ones, a group per tenth, read once.
const vsq::engine::Document& analyses(int count)
{
    static std::map<int, std::unique_ptr<vsq::engine::Document>> documents;
    auto& document = documents[count];
    if (document)
        return *document;
    document = std::make_unique<vsq::engine::Document>();
    const vsq::bench::RealAnalyses real = vsq::bench::readKwale();
    const auto path = std::filesystem::temp_directory_path() / "vsq_diagram_bench.txt";
    std::string text = "#unit=mg/L\nGroupe";
    const auto& columns = vsq::bench::kKwaleColumns;
    for (const auto& column : columns)
        text += std::string("\t") + column.first;
    text += "\n";
    for (int r = 0; r < count && !real.rows.empty(); ++r) {
        text += std::to_string(r % 10 + 1);
        for (const auto& column : columns) {
            const std::string value = real.field(static_cast<size_t>(r), column.second);
            text += "\t" + (value == "NA" ? std::string() : value);
        }
        text += "\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    (void)vsq::io::TextTableReader().read(path, *document, {});
    std::filesystem::remove(path);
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
