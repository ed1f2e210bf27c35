#include "canvas.h"
#include "colorcolumn.h"
#include "icegenerator.h"
#include "randomsource.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace frostloom;

namespace {

ColumnSettings settingsWith(std::array<std::int16_t, kColumnCount> percents)
{
    ColumnSettings settings;
    for (int k = 0; k < kColumnCount; ++k) {
        const ColumnDefault &d = ColumnDefaults(k);
        settings[static_cast<std::size_t>(k)] = {MakeRgbColor(d.red, d.green, d.blue),
                                                 percents[static_cast<std::size_t>(k)]};
    }
    return settings;
}

void generate(benchmark::State &state, const ColumnSettings &settings)
{
    BuiltinRandomSource source;
    float seed = 0.0F;
    IceGenerator generator(source, [&seed] { return seed += 1.0F; });
    auto canvases = std::make_unique<IceCanvases>();
    GenerationStats stats;
    for (auto _ : state) {
        stats = generator.Generate(settings, *canvases);
        benchmark::DoNotOptimize(canvases->preview.data());
        benchmark::ClobberMemory();
    }
    state.counters["uniforms"] = stats.uniforms;
    state.counters["strokes"] = stats.strokes;
}

// The default columns, as Random Ice runs them: about 1,700 numbers and a few dozen strokes.
void BM_GenerateDefault(benchmark::State &state)
{
    generate(state, settingsWith({10, 13, 17, 20, 40}));
}

// A target of 2048 cells is never met, so every one of the 384 strokes is drawn.
void BM_GenerateAllStrokes(benchmark::State &state)
{
    generate(state, settingsWith({-5, 0, 0, 0, 10}));
}

// The least work a full generation did while its strokes took a cosine and a sine per point:
// 16,768 uniform numbers, 14,976 cosine-and-sine pairs, a write per cell touched and one 8 x 8
// copy of the tile into the preview. The stroke tables are measured against it.
void BM_GenerationFloor(benchmark::State &state)
{
    BuiltinRandomSource source;
    auto canvases = std::make_unique<IceCanvases>();
    const RgbColor ice(0xFFF4F0);
    float seed = 0.0F;
    for (auto _ : state) {
        source.Reseed(seed += 1.0F);
        for (int cell = 0; cell < 1024; ++cell)
            canvases->tile.Plot(cell / 32, cell % 32,
                                RgbColor(static_cast<std::uint32_t>(source.Next() * 4.0F)));
        for (int stroke = 0; stroke < 384; ++stroke) {
            const int x0 = static_cast<int>(source.Next() * 32.0F);
            const int y0 = static_cast<int>(source.Next() * 32.0F);
            for (int point = 0; point < 39; ++point) {
                const double angle = source.Next() * 6.283185307179586;
                const int r = point % 10;
                const int x = (x0 + static_cast<int>(r * std::cos(angle))) & 31;
                const int y = (y0 + static_cast<int>(r * std::sin(angle))) & 31;
                canvases->tile.Plot(x, y, ice);
            }
        }
        CopyTileToPreview(canvases->tile, canvases->preview);
        benchmark::DoNotOptimize(canvases->preview.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_GenerateDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateAllStrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerationFloor)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
