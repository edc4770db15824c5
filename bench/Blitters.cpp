// Our software blitters against SDL2's blitter doing the same work on RGB565 surfaces, and against the
// cost of copying one whole 640 x 480 frame. Run the Release build:
//   kovrant_bench --benchmark_filter=Blit --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "platform/headless/HeadlessBackend.h"
#include "render/Blit.h"
#include "render/Sprites.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace kov {
namespace {

constexpr int ScreenW = 640;
constexpr int ScreenH = 480;

enum class Shape { Opaque, Solid, Ragged };

// Pixels for one image: opaque noise, a solid disc covering ~60% of the square (long transparent runs
// around it), or ragged noise with ~40% of the pixels transparent, scattered.
std::vector<uint16_t> MakePixels(int w, int h, Shape shape, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint16_t> px(size_t(w) * size_t(h));
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = 0.874 * w / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t c = uint16_t(rng() | 1);
            if (shape == Shape::Solid && (x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) c = 0;
            if (shape == Shape::Ragged && rng() % 100 < 40) c = 0;
            px[size_t(y) * size_t(w) + size_t(x)] = c;
        }
    return px;
}

struct Image {
    TSprite ours;
    SDL_Surface* sdl = nullptr;
    SDL_Surface* sdlRle = nullptr;

    Image(int w, int h, const std::vector<uint16_t>& px, bool keyed) {
        CreateSprite(ours, w, h, true);
        std::memcpy(ours.Surface->pixels.data(), px.data(), px.size() * 2);
        MakeKeyRuns(*ours.Surface); // as the loaders do
        sdl = Make(w, h, px, keyed, false);
        sdlRle = Make(w, h, px, keyed, true);
    }
    ~Image() {
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(sdlRle);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static SDL_Surface* Make(int w, int h, const std::vector<uint16_t>& px, bool keyed, bool rle) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                        px.data() + size_t(y) * size_t(w), size_t(w) * 2);
        if (keyed) SDL_SetColorKey(s, SDL_TRUE, 0);
        if (rle) SDL_SetSurfaceRLE(s, 1);
        return s;
    }
};

struct Screen {
    TSprite ours;
    SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, ScreenW, ScreenH, 16, SDL_PIXELFORMAT_RGB565);
    // Where a finished frame goes: the headless display the game presents to, and for SDL's frames a
    // surface like the one that display keeps (line-aligned, as every surface is).
    platform::VirtualClock clock;
    platform::HeadlessDisplay display{clock};
    Surface presented{ScreenW, ScreenH};
    Screen() {
        CreateSprite(ours, ScreenW, ScreenH, false);
        display.Init(ScreenW, ScreenH, false, "bench");
    }
    ~Screen() { SDL_FreeSurface(sdl); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
};

struct Placement {
    int x, y;
};

// Positions inside the screen, with a few crossing its edges so the clipping paths run too.
std::vector<Placement> Places(int count, int size, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Placement> out;
    for (int i = 0; i < count; ++i) {
        const bool edge = i % 10 == 0;
        const int x = edge ? int(rng() % 2 ? -size / 2 : ScreenW - size / 2) : int(rng() % (ScreenW - size));
        const int y = int(rng() % (ScreenH - size));
        out.push_back({x, y});
    }
    return out;
}

// Ours with the widest vector rows the processor has, or limited to AVX2 or SSE2 rows (what older
// processors get); SDL's blitter with a colour key, or with its run-length acceleration.
enum class Engine { Ours, OursAvx2, OursSse2, Sdl, SdlRle };

bool IsOurs(Engine engine) {
    return engine == Engine::Ours || engine == Engine::OursAvx2 || engine == Engine::OursSse2;
}

// Sets the vector rows for one benchmark and restores the widest when it ends.
struct RowsFor {
    explicit RowsFor(Engine engine) {
        UseVectorRows(engine == Engine::OursSse2   ? VectorRows::Sse2
                      : engine == Engine::OursAvx2 ? VectorRows::Avx2
                                                   : VectorRows::Avx512);
        UseKeyedCopies(ForcedKeyedCopies());
    }
    ~RowsFor() {
        UseVectorRows(VectorRows::Avx512);
        UseKeyedCopies(KeyedCopies::Fastest);
    }

    // KOVRANT_KEYED_COPIES=runs or =masked makes every keyed copy go that way, to compare the two.
    static KeyedCopies ForcedKeyedCopies() {
        const char* way = std::getenv("KOVRANT_KEYED_COPIES");
        if (way && std::strcmp(way, "runs") == 0) return KeyedCopies::Runs;
        if (way && std::strcmp(way, "masked") == 0) return KeyedCopies::MaskedRows;
        return KeyedCopies::Fastest;
    }
};

void Draw(Screen& screen, Image& image, int x, int y, int mode, Engine engine) {
    if (IsOurs(engine)) {
        DrawSprite(screen.ours, x, y, image.ours, false, mode);
    } else {
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(engine == Engine::Sdl ? image.sdl : image.sdlRle, nullptr, screen.sdl, &at);
    }
}

// The finished frame handed on as the game hands it on when headless: our frame through the headless
// display's present, SDL's (rows without gaps, as ours) copied the same way into a surface alike.
void Present(Screen& screen, Engine engine) {
    if (IsOurs(engine)) {
        screen.display.Present(*screen.ours.Surface);
        benchmark::DoNotOptimize(screen.display.LastFrame().pixels.data());
    } else {
        std::memcpy(screen.presented.pixels.data(), screen.sdl->pixels, screen.presented.pixels.size() * 2);
        benchmark::DoNotOptimize(screen.presented.pixels.data());
    }
}

// 300 opaque 32 x 32 tiles covering the screen.
void BlitOpaqueTiles(benchmark::State& state, Engine engine) {
    RowsFor rows(engine);
    Screen screen;
    std::vector<std::unique_ptr<Image>> tiles;
    for (unsigned i = 0; i < 16; ++i)
        tiles.push_back(std::make_unique<Image>(32, 32, MakePixels(32, 32, Shape::Opaque, i), false));
    for (auto _ : state) {
        for (int ty = 0; ty < ScreenH / 32; ++ty)
            for (int tx = 0; tx < ScreenW / 32; ++tx)
                Draw(screen, *tiles[size_t(tx * 7 + ty) % tiles.size()], tx * 32, ty * 32, BlitOpaque,
                     engine);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 300);
}

// 100 colour-keyed sprites of one size and shape.
void BlitKeyedSprites(benchmark::State& state, Engine engine, int size, Shape shape) {
    RowsFor rows(engine);
    Screen screen;
    std::vector<std::unique_ptr<Image>> sprites;
    for (unsigned i = 0; i < 8; ++i)
        sprites.push_back(std::make_unique<Image>(size, size, MakePixels(size, size, shape, 100 + i), true));
    const auto places = Places(100, size, 7);
    for (auto _ : state) {
        for (size_t i = 0; i < places.size(); ++i)
            Draw(screen, *sprites[i % sprites.size()], places[i].x, places[i].y, BlitSourceKey, engine);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(places.size()));
}

// A 320 x 200 picture stretched to the whole screen.
void BlitStretchPicture(benchmark::State& state, Engine engine) {
    RowsFor rows(engine);
    Screen screen;
    Image picture(320, 200, MakePixels(320, 200, Shape::Opaque, 3), false);
    SDL_Rect whole{0, 0, ScreenW, ScreenH};
    for (auto _ : state) {
        if (IsOurs(engine))
            DrawSpriteScaled(screen.ours, 0, 0, ScreenW, ScreenH, picture.ours, false, BlitOpaque);
        else
            SDL_BlitScaled(picture.sdl, nullptr, screen.sdl, &whole);
        benchmark::ClobberMemory();
    }
}

// The parts of the whole frame below, drawn in the same order; `parts` says how many of them
// (1 the ground, 2 with the actors, 3 with the over layer, 4 with the present copy). Each part's cost
// in the frame is the difference to the one before.
enum FrameParts { Ground = 1, Actors = 2, Over = 3, Presented = 4 };
void DrawFrameParts(benchmark::State& state, Engine engine, int parts);

// One play frame: the ground layer (300 opaque tiles), 50 keyed sprites, 100 keyed over-layer tiles,
// then the frame is handed on (copied out whole).
void BlitWholeFrame(benchmark::State& state, Engine engine) {
    DrawFrameParts(state, engine, Presented);
}

void WholeFrameParts(benchmark::State& state, Engine engine) {
    DrawFrameParts(state, engine, int(state.range(0)));
}

void DrawFrameParts(benchmark::State& state, Engine engine, int parts) {
    RowsFor rows(engine);
    Screen screen;
    std::vector<std::unique_ptr<Image>> ground, over, actors;
    for (unsigned i = 0; i < 16; ++i)
        ground.push_back(std::make_unique<Image>(32, 32, MakePixels(32, 32, Shape::Opaque, i), false));
    for (unsigned i = 0; i < 8; ++i)
        over.push_back(std::make_unique<Image>(32, 32, MakePixels(32, 32, Shape::Ragged, 50 + i), true));
    for (unsigned i = 0; i < 8; ++i) {
        const int size = i % 2 ? 64 : 32;
        actors.push_back(
            std::make_unique<Image>(size, size, MakePixels(size, size, Shape::Solid, 80 + i), true));
    }
    const auto actorPlaces = Places(50, 64, 11);
    const auto overPlaces = Places(100, 32, 13);
    for (auto _ : state) {
        for (int ty = 0; ty < ScreenH / 32; ++ty)
            for (int tx = 0; tx < ScreenW / 32; ++tx)
                Draw(screen, *ground[size_t(tx * 7 + ty) % ground.size()], tx * 32, ty * 32, BlitOpaque,
                     engine);
        for (size_t i = 0; parts >= Actors && i < actorPlaces.size(); ++i)
            Draw(screen, *actors[i % actors.size()], actorPlaces[i].x, actorPlaces[i].y, BlitSourceKey,
                 engine);
        for (size_t i = 0; parts >= Over && i < overPlaces.size(); ++i)
            Draw(screen, *over[i % over.size()], overPlaces[i].x / 32 * 32, overPlaces[i].y / 32 * 32,
                 BlitSourceKey, engine);
        if (parts >= Presented) Present(screen, engine);
        benchmark::ClobberMemory();
    }
}

// The yardstick: one copy of a whole 640 x 480 x 16-bit frame.
void BlitFrameMemcpy(benchmark::State& state) {
    std::vector<uint16_t> from(size_t(ScreenW) * ScreenH, 0x1234), to(size_t(ScreenW) * ScreenH);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(to.size() * 2));
}

BENCHMARK(BlitFrameMemcpy);
BENCHMARK_CAPTURE(BlitOpaqueTiles, ours, Engine::Ours);
BENCHMARK_CAPTURE(BlitOpaqueTiles, ours_avx2, Engine::OursAvx2);
BENCHMARK_CAPTURE(BlitOpaqueTiles, ours_sse2, Engine::OursSse2);
BENCHMARK_CAPTURE(BlitOpaqueTiles, sdl, Engine::Sdl);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_32_solid, Engine::Ours, 32, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_avx2_32_solid, Engine::OursAvx2, 32, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_sse2_32_solid, Engine::OursSse2, 32, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdl_32_solid, Engine::Sdl, 32, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdlrle_32_solid, Engine::SdlRle, 32, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_32_ragged, Engine::Ours, 32, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_avx2_32_ragged, Engine::OursAvx2, 32, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_sse2_32_ragged, Engine::OursSse2, 32, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdl_32_ragged, Engine::Sdl, 32, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdlrle_32_ragged, Engine::SdlRle, 32, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_64_solid, Engine::Ours, 64, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_avx2_64_solid, Engine::OursAvx2, 64, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_sse2_64_solid, Engine::OursSse2, 64, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdl_64_solid, Engine::Sdl, 64, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdlrle_64_solid, Engine::SdlRle, 64, Shape::Solid);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_64_ragged, Engine::Ours, 64, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_avx2_64_ragged, Engine::OursAvx2, 64, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, ours_sse2_64_ragged, Engine::OursSse2, 64, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdl_64_ragged, Engine::Sdl, 64, Shape::Ragged);
BENCHMARK_CAPTURE(BlitKeyedSprites, sdlrle_64_ragged, Engine::SdlRle, 64, Shape::Ragged);
BENCHMARK_CAPTURE(BlitStretchPicture, ours, Engine::Ours);
BENCHMARK_CAPTURE(BlitStretchPicture, sdl, Engine::Sdl);
BENCHMARK_CAPTURE(BlitWholeFrame, ours, Engine::Ours);
BENCHMARK_CAPTURE(BlitWholeFrame, ours_avx2, Engine::OursAvx2);
BENCHMARK_CAPTURE(BlitWholeFrame, ours_sse2, Engine::OursSse2);
BENCHMARK_CAPTURE(BlitWholeFrame, sdl, Engine::Sdl);
BENCHMARK_CAPTURE(BlitWholeFrame, sdlrle, Engine::SdlRle);
// Not matched by --benchmark_filter=Blit: run with --benchmark_filter=WholeFrameParts.
BENCHMARK_CAPTURE(WholeFrameParts, ours_avx2, Engine::OursAvx2)->DenseRange(Ground, Presented);
BENCHMARK_CAPTURE(WholeFrameParts, ours_sse2, Engine::OursSse2)->DenseRange(Ground, Presented);

} // namespace
} // namespace kov
