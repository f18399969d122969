// What one page-counter glyph costs: the counter creates a ten-fold font per
// glyph and fetches its native outline twice (size, then data).
#include "platform/font.h"
#include "platform/region.h"

#include <benchmark/benchmark.h>

#include <vector>

static LogFont counterFont(int32_t pixels)
{
    // Without a message font the default LogFont is used, so the benchmarks still run.
    LogFont lf = GetMessageFont().value_or(LogFont{});
    // By the LOGFONT convention a negative height asks for the character height, a positive one
    // for the cell height.
    lf.lfHeight = -pixels;
    return lf;
}

static void BM_GetMessageFont(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(GetMessageFont());
}
BENCHMARK(BM_GetMessageFont);

static void BM_CreateFontIndirect(benchmark::State& state)
{
    // Prepared outside the loop, so only the font's creation is timed.
    const LogFont lf = counterFont(160);
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateFontIndirect(lf));
}
BENCHMARK(BM_CreateFontIndirect);

static void BM_GlyphOutline(benchmark::State& state)
{
    const auto font = CreateFontIndirect(counterFont(160));
    GlyphMetrics gm;
    // Allocated once, which keeps the allocation out of the timing.
    std::vector<uint8_t> buffer(4096);
    for (auto _ : state) {
        const uint32_t size = font->GetGlyphOutline('8', GGO_NATIVE, &gm, 0, nullptr, &kIdentityMat2);
        benchmark::DoNotOptimize(font->GetGlyphOutline('8', GGO_NATIVE, &gm, size, buffer.data(), &kIdentityMat2));
    }
}
BENCHMARK(BM_GlyphOutline);

static void BM_PtInRegion(benchmark::State& state)
{
    std::vector<Point> corners;
    // The remainders scatter the corners, point 11 being (407, 1), so the edges cross one another
    // and the even-odd rule of ALTERNATE decides what is inside.
    for (int i = 0; i < 60; ++i)
        corners.push_back({(i * 37) % 1000, (i * 91) % 1000});
    const Region region = CreatePolygonRgn(corners.data(), int(corners.size()), ALTERNATE);
    for (auto _ : state)
        benchmark::DoNotOptimize(PtInRegion(region, 500, 500));
}
BENCHMARK(BM_PtInRegion);

BENCHMARK_MAIN();
