// Once a level is loaded, a play step and a frame allocate nothing: the real game, headless, in a level
// with monsters, the hero shooting arrows at them and a text on the screen, for ten seconds of game time,
// counted by this program's own global operator new after the first second.
#include "actors/Monster.h"
#include "actors/Player.h"
#include "gui/TextDisplays.h"
#include "items/ItemCatalogue.h"
#include "items/ItemServices.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {

// The counting operators below replace the global ones for this program only. They take their memory
// from malloc, which the sanitizer build intercepts, so its checks still see every block.
std::atomic<bool> gCounting{false};
std::atomic<int> gCount{0};
constexpr int kKeptStacks = 400, kStackDepth = 24;
void* gStacks[kKeptStacks][kStackDepth];
int gDepths[kKeptStacks];
thread_local bool gInHook = false;

void Note() {
    if (!gCounting.load(std::memory_order_relaxed) || gInHook) return;
    const int n = gCount.fetch_add(1);
    if (n < kKeptStacks) {
        gInHook = true;
        gDepths[n] = backtrace(gStacks[n], kStackDepth);
        gInHook = false;
    }
}

void* Take(size_t size, size_t alignment = 0) {
    Note();
    if (size == 0) size = 1;
    if (alignment > alignof(std::max_align_t)) return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    return std::malloc(size);
}

void* TakeOrThrow(size_t size, size_t alignment = 0) {
    if (void* p = Take(size, alignment)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, std::align_val_t a) { return TakeOrThrow(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return TakeOrThrow(size, size_t(a)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Take(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Take(size, size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace kov {
namespace {

// Counts the allocations made while alive.
class Counting {
public:
    Counting() {
        gCount = 0;
        gCounting = true;
    }
    ~Counting() { gCounting = false; }
    int Count() const { return gCount.load(); }
};

// Where the first counted allocations came from, one line a frame (addr2line turns the addresses into lines).
void PrintStacks(int count) {
    for (int i = 0; i < std::min(count, kKeptStacks); ++i) {
        std::fprintf(stderr, "allocation %d:\n", i + 1);
        backtrace_symbols_fd(gStacks[i], gDepths[i], STDERR_FILENO);
    }
}

TEST(CountingOperators, CountOnlyWhileCounting) {
    auto before = std::make_unique<int>(1);
    int counted = 0;
    {
        Counting counting;
        auto during = std::make_unique<int[]>(100);
        auto aligned = std::make_unique<std::max_align_t[]>(3);
        std::string longText(100, 'x');
        counted = counting.Count();
    }
    auto after = std::make_unique<int>(2);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(gCount.load(), 3);
}

// The north field: the hero starts above a slime with a bow; monsters roam the field.
constexpr int32_t kStartX = 320, kStartY = 400;
// The script's times count from the start of the run; play is running well before this.
constexpr uint32_t kPlayFrom = 3000;

std::string Script() {
    std::string script;
    auto at = [&](uint32_t ms, const std::string& event) {
        script += std::to_string(kPlayFrom + ms) + " " + event + "\n";
    };
    // The first second: a step down (he faces the slime), two arrows, then a text opens (below) and
    // stays on the screen past the first second until Enter.
    at(100, "press DOWN");
    at(300, "press ALT");
    at(650, "press ALT");
    at(2000, "press ENTER");
    // Then arrows for eight seconds, walking a little left and right between them.
    for (uint32_t t = 2300; t < 9800; t += 400) {
        at(t, "press ALT");
        if (t % 1200 == 300) at(t + 100, "down LEFT"), at(t + 250, "up LEFT");
        if (t % 1200 == 700) at(t + 100, "down RIGHT"), at(t + 250, "up RIGHT");
        if (t % 1200 == 1100) at(t + 100, "press DOWN");
    }
    return script;
}

template <class T> int CountOf(Game& game) {
    int n = 0;
    game.World->objects.ForEach([&](const tobj& o) { n += dynamic_cast<const T*>(&o) != nullptr; });
    return n;
}

TEST(Allocations, PlayAndFramesAllocateNothingOnceTheLevelIsLoaded) {
    Options options;
    options.level = "northfield";
    options.atX = kStartX;
    options.atY = kStartY;
    test::GameHarness harness(Script(), options);
    Game& game = harness.game();
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", kPlayFrom));
    for (int i = 0; i < 100 && !(game.World->current && FindHero(game)); ++i) harness.RunFor(10);
    ASSERT_TRUE(game.World->current && FindHero(game));
    ItemCatalogueOf(game)->LoadList(game.dataDir, "Items\\allresources.res");
    ItemServicesOf(game)->GiveItem(game, "bow", 1);
    ASSERT_LT(harness.Elapsed(), kPlayFrom);
    harness.RunFor(kPlayFrom - harness.Elapsed());

    // The first second, with the text opening at its end; counting starts with the second second.
    harness.RunFor(800);
    const std::string text = "Arrows fly across the north field while the slimes creep closer.";
    std::unique_ptr<Counting> counting;
    int textFrames = 0;
    game.Displays->OnFrame = [&](const TextDisplays&) {
        ++textFrames;
        if (!counting && harness.Elapsed() >= kPlayFrom + 1000) counting = std::make_unique<Counting>();
    };
    game.Displays->ShowTextCentred(text);
    ASSERT_TRUE(counting) << "the text was still on the screen after the first second";
    const uint32_t textClosed = harness.Elapsed() - kPlayFrom;
    EXPECT_GT(textClosed, 1900u);
    EXPECT_LT(textClosed, 2500u);

    // Eight more seconds of play, watching monsters and arrows now and then.
    int mostArrows = 0, leastMonsters = 1000, stepsWithArrows = 0;
    while (harness.Elapsed() < kPlayFrom + 10000) {
        harness.RunFor(100);
        const int arrows = CountOf<tProjectile>(game), monsters = CountOf<tMonster>(game);
        mostArrows = std::max(mostArrows, arrows);
        leastMonsters = std::min(leastMonsters, monsters);
        stepsWithArrows += arrows > 0;
    }
    const int allocations = counting->Count();
    counting.reset();
    game.Displays->OnFrame = nullptr;

    EXPECT_GT(textFrames, 60) << "the text was on the screen for more than a second";
    EXPECT_GT(stepsWithArrows, 20) << "arrows were in the air much of the time";
    EXPECT_GE(mostArrows, 1);
    EXPECT_GE(leastMonsters, 1) << "monsters were in the level throughout";
    EXPECT_EQ(allocations, 0) << "allocations in nine seconds of play after the first";
    if (allocations) PrintStacks(allocations);
}

} // namespace
} // namespace kov
