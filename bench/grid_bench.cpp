// The analysis grid on 10,000 computed analyses: painting a screenful at a new scroll position
// (every cell's text and colours through the model), offscreen.
#include "app/grid/analysis_table_model.h"
#include "app/gui_feedback.h"
#include "app/texts/interface_texts.h"

#include "real_analyses.h"

#include "io/constants/constants_files.h"
#include "io/text_table/text_table_reader.h"

#include "engine/computation/computation.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <fstream>

namespace {

// 10,000 analyses from the Kwale published ones, imported and computed once.
vsq::engine::Document& tenThousandAnalyses()
{
    // The document is built once on first call and shared by both benchmarks.
    // computeWithWindowProgress therefore recomputes the table that paintScreenful has already
    // displayed.
    static vsq::engine::Document document = [] {
        vsq::engine::Document d;
        const vsq::bench::RealAnalyses real = vsq::bench::readKwale();
        const auto path = std::filesystem::temp_directory_path() / "vsq_grid_bench.txt";
        // The header declares mg/L and lists the first names of the kKwaleColumns pairs, separated
        // by tabs. Lines end in LF only.
        std::string text = "#unit=mg/L\n";
        const auto& columns = vsq::bench::kKwaleColumns;
        for (size_t i = 0; i < std::size(columns); ++i)
            text += std::string(i ? "\t" : "") + columns[i].first;
        text += "\n";
        // If no real analyses were read, the loop writes no rows and the file holds only the
        // header.
        for (size_t r = 0; r < 10000 && !real.rows.empty(); ++r) {
            for (size_t i = 0; i < std::size(columns); ++i) {
                std::string value = real.field(r, columns[i].second);
                if (i == 0)
                    value += " " + std::to_string(r + 1);
                // Row r gets r % 10 + 1 in this column, giving ten groups. Row 0 gets 1, row 9
                // gets 10, and row 10 wraps back to 1.
                if (i == 1) // a group per geology, so that the group colours show
                    value = std::to_string(r % 10 + 1);
                text += (i ? "\t" : "") + (value == "NA" ? std::string() : value);
            }
            text += "\n";
        }
        // The results of the read and of the computation are discarded. The document holds
        // whatever they produced.
        std::ofstream(path, std::ios::binary) << text;
        (void)vsq::io::TextTableReader().read(path, d, {});
        const vsq::engine::SpeciesTable species;
        auto constants = vsq::io::loadConstantsFrom(VSQ_DATA_DIR "/wateq4f.dat", '.');
        // The computation runs only when the constants file loads. Otherwise the grid shows the
        // imported values without computed columns.
        if (constants)
            (void)vsq::engine::Computation(d.table, species, *constants, {}).run();
        return d;
    }();
    return document;
}

void paintScreenful(benchmark::State& state)
{
    vsq::engine::Document& document = tenThousandAnalyses();
    vsq::app::AnalysisTableModel model(document);
    QTableView view;
    view.setModel(&model);
    // The view is resized and shown so that its layout exists at 1600 by 900 before rendering.
    view.resize(1600, 900);
    view.show();
    // The image takes the view's size, and every iteration renders into this same image.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const int rows = model.rowCount();
    int top = 0;
    for (auto _ : state) {
        // A page further down, wrapping: rows never painted before come into view.
        top = (top + 40) % std::max(1, rows - 40);
        view.verticalScrollBar()->setValue(top);
        // The current cell follows the page, three rows below the top in column 5.
        model.setCurrent(top + 3, 5);
        // The painter is scoped to one iteration and ends before the next scroll.
        QPainter painter(&image);
        view.render(&painter);
        benchmark::DoNotOptimize(image.bits());
    }
    // The label reports the model's row and column counts, so the screenful's size relative to the
    // whole table shows in the results.
    state.SetLabel(std::to_string(rows) + " analyses x " + std::to_string(model.columnCount()) +
                   " columns");
}
BENCHMARK(paintScreenful)->Unit(benchmark::kMillisecond);

// A computation of the 10,000 analyses as the window runs it: progress on a shown label, the
// window's events processed along the way.
void computeWithWindowProgress(benchmark::State& state)
{
    vsq::engine::Document& document = tenThousandAnalyses();
    const vsq::engine::SpeciesTable species;
    auto constants = vsq::io::loadConstantsFrom(VSQ_DATA_DIR "/wateq4f.dat", '.');
    if (!constants) {
        state.SkipWithError(constants.error().message.c_str());
        return;
    }
    vsq::app::InterfaceTexts texts;
    QLabel label;
    label.resize(300, 30);
    label.show();
    // The progress object draws onto the shown label. The computation below reports through it as
    // the window would.
    vsq::app::GuiFeedback feedback(texts, &label, &label);
    for (auto _ : state) {
        // Passing &feedback as the last argument makes this differ from computeOnly in the
        // computation benchmark. The progress reporting and its event processing are included in
        // the time.
        vsq::engine::Computation computation(document.table, species, *constants, {}, &feedback);
        auto run = computation.run();
        benchmark::DoNotOptimize(run.has_value());
    }
    state.SetItemsProcessed(state.iterations() * document.table.analysisCount());
}
BENCHMARK(computeWithWindowProgress)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // qputenv sets offscreen unconditionally, overriding any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication is used rather than QGuiApplication because QTableView and QLabel are widgets
    // and need one.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
