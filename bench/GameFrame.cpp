// A whole play frame as the game draws it: a real level of the quest, built from the data folder, with
// its objects (people, monsters, decorations, the hero and his status), drawn by the game's own frame
// routine and presented (the headless backend copies the finished frame out, as a window would take
// it). Reported beside the synthetic whole frame of Blitters.cpp; run the Release build:
//   kovrant_bench --benchmark_filter='BlitFrameMemcpy|BlitWholeFrame|GameFrame' --benchmark_repetitions=9
#include "actors/Player.h"
#include "platform/Platform.h"
#include "render/Blit.h"
#include "shell/Game.h"
#include "shell/MainLoop.h"
#include "shell/Startup.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace kov {
namespace {

// The game started headless straight in a level, played for a second so that everything has settled.
class LevelRun {
public:
    explicit LevelRun(const std::string& level) {
        platform::BackendOptions backend;
        backend.sound = backend.music = false;
        platform_ = platform::CreateHeadlessPlatform(backend);
        Options options;
        options.headless = true;
        options.showDialog = false;
        options.sound = options.music = false;
        options.seed = 1234;
        options.level = level;
        game_ = std::make_unique<Game>(*platform_, options, std::string(KOVRANT_DATA_DIR));
        ChooseSeed(*game_);
        FormCreate(*game_);
        if (!InitGame(*game_)) return;
        const uint32_t until = platform_->clock->TickCount() + 3000;
        while (platform_->clock->TickCount() < until && IdleStep(*game_)) {
        }
        ready_ = game_->World && game_->World->current && FindHero(*game_);
    }
    bool Ready() const { return ready_; }
    Game& game() { return *game_; }
    size_t Objects() const { return game_->World->objects.Count(); }

private:
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
    bool ready_ = false;
};

void GameFrame(benchmark::State& state, const char* level, VectorRows rows) {
    LevelRun run(level);
    if (!run.Ready()) {
        state.SkipWithError("the level did not start (is the data folder built?)");
        return;
    }
    UseVectorRows(rows);
    for (auto _ : state) {
        DrawFrame(run.game());
        benchmark::ClobberMemory();
    }
    UseVectorRows(VectorRows::Avx512);
    state.counters["objects"] = double(run.Objects());
}

// The town (people, houses, decorations) and the north field (monsters roaming it).
BENCHMARK_CAPTURE(GameFrame, town, "town", VectorRows::Avx512);
BENCHMARK_CAPTURE(GameFrame, town_avx2, "town", VectorRows::Avx2);
BENCHMARK_CAPTURE(GameFrame, town_sse2, "town", VectorRows::Sse2);
BENCHMARK_CAPTURE(GameFrame, northfield, "northfield", VectorRows::Avx512);
BENCHMARK_CAPTURE(GameFrame, northfield_avx2, "northfield", VectorRows::Avx2);
BENCHMARK_CAPTURE(GameFrame, northfield_sse2, "northfield", VectorRows::Sse2);

} // namespace
} // namespace kov
