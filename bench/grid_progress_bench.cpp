// The window's progress during a long computation: what one progress call costs between two
// event passes, and how late after its time a timer (a repaint, the Esc that stops the run) is
// served while rows are being computed, offscreen.
#include "app/gui_feedback.h"
#include "app/texts/interface_texts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <string>

namespace {

constexpr long long kRows = 1000000000; // rows of the pretended run, never reached

// One call per computed row: most return at once, one in every 30 ms paints the label and
// processes the events.
void progressPerRow(benchmark::State& state)
{
    vsq::app::InterfaceTexts texts;
    QLabel label;
    label.resize(300, 30);
    label.show();
    vsq::app::GuiFeedback feedback(texts, &label, &label);
    long long row = 0;
    for (auto _ : state) {
        ++row;
        feedback.progress("row", row, kRows);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(progressPerRow);

// A timer due 40 ms into the run: the time from its due time until the progress calls let it
// run (the delay a person sees before Esc or a repaint is taken).
void timerLatencyDuringARun(benchmark::State& state)
{
    constexpr qint64 kDue = 40; // ms
    vsq::app::InterfaceTexts texts;
    QLabel label;
    label.resize(300, 30);
    label.show();
    for (auto _ : state) {
        vsq::app::GuiFeedback feedback(texts, &label, &label);
        bool seen = false;
        QElapsedTimer clock;
        qint64 servedAt = 0;
        QTimer::singleShot(kDue, &label, [&] {
            seen = true;
            servedAt = clock.nsecsElapsed();
        });
        clock.start();
        long long row = 0;
        while (!seen && clock.elapsed() < 10000) {
            ++row;
            feedback.progress("row " + std::to_string(row), row, kRows);
        }
        if (!seen) {
            state.SkipWithError("the timer was never served");
            return;
        }
        state.SetIterationTime(static_cast<double>(servedAt - kDue * 1000000) / 1e9);
    }
}
BENCHMARK(timerLatencyDuringARun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
