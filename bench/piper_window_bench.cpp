// The Piper window's redraw (the screen image drawn again, as "Valider" and every option do) at
// 10,000 analyses: the drawing plus what the window adds around it.
#include "kwale_document.h"

#include "app/app_session.h"
#include "app/diagrams/piper_window.h"
#include "app/texts/interface_texts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

void redrawPiperWindow(benchmark::State& state)
{
    QTemporaryDir directory;
    vsq::app::AppSession session(directory.path().toStdString(), '.');
    vsq::bench::readKwaleAnalyses(session.document, static_cast<int>(state.range(0)));
    vsq::app::InterfaceTexts texts;
    vsq::app::PiperWindow window(session, texts);
    // The drawing of a 1080-pixel screen: 27/30 of its height, pixels.
    vsq::app::DiagramWindow::drawingSize() = {972, 972};
    for (auto _ : state) {
        window.redraw();
        benchmark::DoNotOptimize(window.image().constBits());
    }
    state.counters["points"] = static_cast<double>(window.diagram().diamondPoints().size() * 3);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(redrawPiperWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
