// The movie write pass (depth numbering, encoding, file output) for movies of
// n placements spread over 1000 frames; the time per placement must stay flat
// as n grows. A movie holds at most 65536 placements (16-bit depths), so the
// whole pass is measured up to that size and the ordering alone beyond it.
#include "movie/depth_order.h"
#include "movie/movie.h"
#include "movie/shape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int frames = 1000;

// n placements of n / 10 rectangles, each shown for one frame ten times in
// the movie, all at the default requested depth.
struct BuiltMovie {
    explicit BuiltMovie(int placements)
    {
        const int characters = std::max(1, placements / 10);
        for (int i = 0; i < characters; ++i)
            shapes.push_back(std::make_unique<SwfRectangle>(0, 0, 2000, 1000));
        for (int i = 0; i < placements; ++i) {
            SwfRectangle& shape = *shapes[i % characters];
            const int frame = int(int64_t(i) * frames / placements);
            shape.x = i % 640 * 20;
            movie.getFrame(frame).add(shape);
            movie.getFrame(std::min(frame + 1, frames - 1)).remove(shape);
        }
    }

    SwfMovie movie;
    std::vector<std::unique_ptr<SwfRectangle>> shapes;
};

void perPlacement(benchmark::State& state)
{
    state.counters["per placement"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MovieWriteFile(benchmark::State& state)
{
    const int placements = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto built = std::make_unique<BuiltMovie>(placements);
        state.ResumeTiming();
        if (!built->movie.writeFile("/dev/null").ok())
            state.SkipWithError("movie not written");
        state.PauseTiming();
        built.reset();
        state.ResumeTiming();
    }
    perPlacement(state);
}
BENCHMARK(BM_MovieWriteFile)->Arg(1000)->Arg(10000)->Arg(65536)->Unit(benchmark::kMillisecond);

// The ordering alone, without encoding: with every character at one requested
// depth (as the slide show makes them), and with depths that change between a
// character's placements, which takes the general merge.
void depthOrder(benchmark::State& state, bool mixedDepths)
{
    const int placements = int(state.range(0));
    std::vector<std::unique_ptr<SwfPlaceObject2Tag>> tags;
    for (int i = 0; i < placements; ++i)
        tags.push_back(std::make_unique<SwfPlaceObject2Tag>(false, false, true, false, 1, 0, std::nullopt,
                                                            std::nullopt, 0, std::nullopt, 0));
    const int characters = std::max(1, placements / 10);
    for (auto _ : state) {
        state.PauseTiming();
        SwfPlacementMap map;
        for (int i = 0; i < placements; ++i)
            map[i % characters].push_back(
                SwfPlacement{tags[i].get(), nullptr, mixedDepths ? 1 + (i * 7 + i / 3) % 5 : 1});
        state.ResumeTiming();
        benchmark::DoNotOptimize(collectInDepthOrder(map));
    }
    perPlacement(state);
}

void BM_DepthOrder(benchmark::State& state)
{
    depthOrder(state, false);
}
BENCHMARK(BM_DepthOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DepthOrderMixedDepths(benchmark::State& state)
{
    depthOrder(state, true);
}
BENCHMARK(BM_DepthOrderMixedDepths)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
