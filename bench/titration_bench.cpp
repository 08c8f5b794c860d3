// The titration curve of the default carbonate sample with 10,000 volume steps (each a bisection
// of the charge balance to 1e-9 pH), for both reagents.
#include "engine/tools/titration.h"

#include <benchmark/benchmark.h>

namespace {

void curveOfTenThousandPoints(benchmark::State& state)
{
    vsq::engine::TitrationOptions o;
    o.steps = 10'000;
    o.reagent = state.range(0) == 0 ? vsq::engine::Reagent::Base : vsq::engine::Reagent::Acid;
    // A volume range the curve runs through to its end without stopping at pH 0.1 or 13.9.
    o.volumeAxis = {0, 30, 5};
    for (auto _ : state) {
        auto curve = vsq::engine::titrationCurve(o);
        benchmark::DoNotOptimize(curve);
        if (!curve || curve->points.size() != 10'001)
            state.SkipWithError("the curve did not run its 10,001 points");
    }
}
BENCHMARK(curveOfTenThousandPoints)->Arg(0)->Arg(1)->ArgName("acid")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
