// Drawing the XY plot of many analyses (conductivity against chloride in meq/L, on the scales
// "Zoom tout" gives) into a 1502 x 1502 PNG, with the labels off and on (every analysis marked
// in its "XY" cell), and the drawing alone on the bitmap.
#include "kwale_document.h"

#include "diagrams/xy/xy_diagram.h"

#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <map>
#include <memory>

namespace {

// `count` Kwale analyses, with every "XY" cell set when `labelled`, read once each.
vsq::engine::Document& xyAnalyses(int count, bool labelled)
{
    // Keyed by count and labelled together, so each benchmark argument builds its document once
    // for the whole run. The unique_ptr keeps each Document at a fixed address, so the reference
    // returned stays valid after later keys are added to the map.
    static std::map<std::pair<int, bool>, std::unique_ptr<vsq::engine::Document>> documents;
    auto& document = documents[{count, labelled}];
    if (!document) {
        document = std::make_unique<vsq::engine::Document>();
        vsq::bench::readKwaleAnalyses(*document, count);
        vsq::engine::AnalysisTable& table = document->table;
        // Both columns are looked up once by header. Row k then gets "k" in the number column (row
        // 3 gets "3"), and, only when labelled, an "x" in its XY cell.
        const int xy = table.findColumn(vsq::engine::header::xy);
        const int n = table.findColumn(vsq::engine::header::number);
        for (int row = 1; row <= table.analysisCount(); ++row) {
            table.setCell(row, n, std::to_string(row));
            if (labelled)
                table.setCell(row, xy, "x");
        }
    }
    return *document;
}

// Chooses conductivity against chloride, number labels and a legend. zoomAllAxes runs last, after
// the columns are chosen, with the document's xy settings.
void prepare(vsq::engine::Document& document, vsq::diagrams::XyDiagram& diagram)
{
    diagram.options().xColumn = "c25°C";
    diagram.options().yColumn = "Cl";
    diagram.options().labels = vsq::diagrams::PointLabel::Number;
    diagram.options().showLegend = true;
    vsq::diagrams::zoomAllAxes(diagram, document.xy, true);
}

// The diagram is built once, outside the timed loop, so each iteration only draws. With png the
// picture is encoded and its byte count kept. Otherwise only the QImage bitmap is rendered, and
// its pixels go to DoNotOptimize so the render is kept.
void drawXy(benchmark::State& state, bool labelled, bool png)
{
    vsq::engine::Document& document = xyAnalyses(static_cast<int>(state.range(0)), labelled);
    const vsq::engine::SpeciesTable species;
    vsq::diagrams::XyDiagram diagram(document, species);
    prepare(document, diagram);
    constexpr int kSide = 1502; // pixels: the exported picture at 100 %
    // One drawing callback serves both paths, so the PNG and bitmap timings differ only by the
    // rendering around it.
    const auto draw = [&](vsq::platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', kSide, kSide);
    };
    size_t bytes = 0;
    for (auto _ : state) {
        if (png) {
            auto picture =
                vsq::platform::renderPicture(vsq::platform::PictureFormat::Png, kSide, kSide, draw);
            bytes = picture.bytes.size();
            benchmark::DoNotOptimize(bytes);
        } else {
            const QImage image = vsq::platform::renderImage(kSide, kSide, draw);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    // Read after the loop, so it holds the drawing's counters as the last iteration left them.
    state.counters["drawn"] = static_cast<double>(diagram.drawing().counters.drawn);
    if (png)
        state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}

void pngXy(benchmark::State& state)
{
    drawXy(state, false, true);
}
void pngXyLabels(benchmark::State& state)
{
    drawXy(state, true, true);
}
void imageXy(benchmark::State& state)
{
    drawXy(state, false, false);
}
void imageXyLabels(benchmark::State& state)
{
    drawXy(state, true, false);
}

// Each of the four variants runs at 10,000 and 100,000 analyses, built by cycling the Kwale rows.
BENCHMARK(pngXy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(pngXyLabels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(imageXy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(imageXyLabels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
