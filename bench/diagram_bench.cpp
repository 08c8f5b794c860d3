// Drawing the Piper diagram of many analyses into a 1502 x 1502 PNG and into SVG (the time
// should grow in proportion to the number of analyses), and the Schoeller-Berkaloff diagram of
// its 25 slots, and 40 Stiff polygons and 40 Stabler bars into PNG and SVG.
#include "kwale_document.h"

#include "diagrams/piper/piper_diagram.h"
#include "diagrams/schoeller/schoeller_diagram.h"
#include "diagrams/stabler/stabler_diagram.h"
#include "diagrams/stiff/stiff_diagram.h"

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
    // Documents are cached per count in a function-local static map. Each size is therefore read
    // once per process and shared by pngPiper and svgPiper. The returned reference stays valid
    // when the map grows, because the Document lives behind a unique_ptr.
    static std::map<int, std::unique_ptr<vsq::engine::Document>> documents;
    auto& document = documents[count];
    // operator[] inserts a null pointer for a count not seen before, and that null marks a
    // document still to be read.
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
    // The diagram is built once, outside the loop, so each iteration times only drawing and
    // encoding.
    vsq::diagrams::PiperDiagram diagram(document, species);
    constexpr int kSide = 1502; // pixels: the exported picture at 100 %
    size_t bytes = 0;
    for (auto _ : state) {
        // renderPicture hands a canvas of kSide by kSide pixels to the lambda, which draws the
        // whole diagram. picture.bytes holds the encoded PNG or SVG, and its size is kept for the
        // bytes counter.
        auto picture = vsq::platform::renderPicture(format, kSide, kSide,
                                                    [&](vsq::platform::Canvas& canvas) {
                                                        diagram.traite_canvas(canvas, 'F', kSide,
                                                                              kSide);
                                                    });
        bytes = picture.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    // The counters are set after the loop, from the diagram as it stands after its last drawing.
    state.counters["points"] = static_cast<double>(diagram.diamondPoints().size() * 3);
    state.counters["bytes"] = static_cast<double>(bytes);
    // The analysis count is reported as N, so the oN fit given at registration measures how the
    // time scales with the number of analyses.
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
    // One document is shared by imageSchoeller, pngSchoeller and svgSchoeller. It is built on the
    // first call and reused afterwards.
    static std::unique_ptr<vsq::engine::Document> document;
    if (!document) {
        document = std::make_unique<vsq::engine::Document>();
        // Exactly kSchoellerSlotCount analyses are read, one for each slot.
        vsq::bench::readKwaleAnalyses(*document, vsq::diagrams::kSchoellerSlotCount);
        vsq::engine::AnalysisTable& table = document->table;
        const int column = table.findColumn(vsq::engine::header::schoeller);
        // Analyses occupy rows 1 to analysisCount. Writing r into the schoeller column of row r
        // assigns analysis r to slot r. For example, row 3 gets "3".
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
    // drawnSlots() is read after the last drawing and reports how many slots actually received an
    // analysis.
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
    // This benchmark uses the same document and diagram as pngSchoeller but calls renderImage,
    // which produces the bitmap without encoding it. The difference between the two times is the
    // PNG encoder's share.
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
        // Taking constBits keeps the rendered image from being optimised away.
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(imageSchoeller)->Unit(benchmark::kMillisecond);
BENCHMARK(pngSchoeller)->Unit(benchmark::kMillisecond);
BENCHMARK(svgSchoeller)->Unit(benchmark::kMillisecond);

// 40 Kwale analyses, each in the Stiff slot of its row.
const vsq::engine::Document& stiffAnalyses()
{
    // This works like schoellerAnalyses but fills kStiffSlotCount rows and the stiff column. The
    // document is shared by every Stiff and Stabler benchmark.
    static std::unique_ptr<vsq::engine::Document> document;
    if (!document) {
        document = std::make_unique<vsq::engine::Document>();
        vsq::bench::readKwaleAnalyses(*document, vsq::diagrams::kStiffSlotCount);
        vsq::engine::AnalysisTable& table = document->table;
        const int column = table.findColumn(vsq::engine::header::stiff);
        for (int row = 1; row <= table.analysisCount(); ++row)
            table.setCell(row, column, std::to_string(row));
    }
    return *document;
}

// The A4 picture at 100 %: 1062 x 1502 pixels.
template <class Diagram>
void drawStiffFamily(benchmark::State& state, vsq::platform::PictureFormat format,
                     size_t (*drawn)(const Diagram&))
{
    // One template serves both StiffDiagram and StablerDiagram. The drawn parameter is one of the
    // adapters below, which reads the count of drawn items for the counter.
    const vsq::engine::Document& document = stiffAnalyses();
    const vsq::engine::SpeciesTable species;
    Diagram diagram(document, species);
    // stiffDrawingSize gives the A4 canvas for a side of 1502, which is the size named in the
    // comment above. Width and height go to renderPicture in that order.
    const vsq::diagrams::DrawingSize size =
        vsq::diagrams::stiffDrawingSize(vsq::diagrams::StiffFormat::A4, 1502);
    size_t bytes = 0;
    for (auto _ : state) {
        auto picture = vsq::platform::renderPicture(
            format, size.width, size.height, [&](vsq::platform::Canvas& canvas) {
                // traite_canvas receives height before width here, and imageStiffFamily passes
                // them in the same order, so the image and picture benchmarks draw the same
                // picture.
                diagram.traite_canvas(canvas, 'F', size.height, size.width);
            });
        bytes = picture.bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["drawn"] = static_cast<double>(drawn(diagram));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The two diagram classes expose their drawn items through different accessors, so each adapter
// turns one of them into the plain count the template expects.
size_t polygons(const vsq::diagrams::StiffDiagram& d) { return d.drawnPolygons().size(); }
size_t bars(const vsq::diagrams::StablerDiagram& d) { return d.drawnBars().size(); }

void pngStiff(benchmark::State& state)
{
    drawStiffFamily(state, vsq::platform::PictureFormat::Png, polygons);
}
void svgStiff(benchmark::State& state)
{
    drawStiffFamily(state, vsq::platform::PictureFormat::Svg, polygons);
}
void pngStabler(benchmark::State& state)
{
    drawStiffFamily(state, vsq::platform::PictureFormat::Png, bars);
}
void svgStabler(benchmark::State& state)
{
    drawStiffFamily(state, vsq::platform::PictureFormat::Svg, bars);
}

// The drawing alone, on the bitmap the PNG is encoded from: the rest of the PNG time is the
// encoder's.
template <class Diagram>
void imageStiffFamily(benchmark::State& state)
{
    // This repeats drawStiffFamily's setup but calls renderImage, so the time excludes encoding.
    const vsq::engine::Document& document = stiffAnalyses();
    const vsq::engine::SpeciesTable species;
    Diagram diagram(document, species);
    const vsq::diagrams::DrawingSize size =
        vsq::diagrams::stiffDrawingSize(vsq::diagrams::StiffFormat::A4, 1502);
    for (auto _ : state) {
        const QImage image = vsq::platform::renderImage(
            size.width, size.height, [&](vsq::platform::Canvas& canvas) {
                diagram.traite_canvas(canvas, 'F', size.height, size.width);
            });
        benchmark::DoNotOptimize(image.constBits());
    }
}
void imageStiff(benchmark::State& state)
{
    imageStiffFamily<vsq::diagrams::StiffDiagram>(state);
}
void imageStabler(benchmark::State& state)
{
    imageStiffFamily<vsq::diagrams::StablerDiagram>(state);
}

// Both image benchmarks and all four picture benchmarks share the one document from stiffAnalyses.
BENCHMARK(imageStiff)->Unit(benchmark::kMillisecond);
BENCHMARK(imageStabler)->Unit(benchmark::kMillisecond);
BENCHMARK(pngStiff)->Unit(benchmark::kMillisecond);
BENCHMARK(svgStiff)->Unit(benchmark::kMillisecond);
BENCHMARK(pngStabler)->Unit(benchmark::kMillisecond);
BENCHMARK(svgStabler)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The QGuiApplication is created before any benchmark runs, because drawing through Qt needs
    // an application object to exist.
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the benchmark flags it recognises, so anything left over is unknown and
    // ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
