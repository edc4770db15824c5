// Once a level is loaded, a play step and a frame allocate nothing: the real game, headless, in a level
// with monsters, the hero shooting arrows at them and a text on the screen, for ten seconds of game time,
// counted by this program's own global operator new after the first second.
#include "actors/Monster.h"
#include "actors/Player.h"
#include "gui/GuiLoader.h"
#include "gui/TextDisplays.h"
#include "gui/TextWidgets.h"
#include "items/ItemCatalogue.h"
#include "items/ItemServices.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/World.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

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
    FindHero(game)->Equip(game, 141); // the bow in hand, as choosing it in the inventory does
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

// A GUI screen's tick allocates nothing once the screen is built: a button list walked by keys and the
// mouse, a text list scrolled, an input box typed into, a bar, buttons scrolling in and out.
TEST(Allocations, GuiScreenTicksAllocateNothing) {
    test::GameHarness harness;
    Game& game = harness.game();
    auto vsp = [](int frames, int w, int h) {
        std::vector<writers::Image16> images;
        for (int i = 0; i < frames; ++i) images.emplace_back(w, h, uint16_t(0x1234 + i));
        return writers::WriteVsp(images);
    };
    auto archive = tStuff::FromMemory(
        writers::WriteStuff({{"B.VSP", vsp(2, 40, 20)}, {"FONT.VSP", vsp(96, 8, 16)}, {"CUR.VSP", vsp(2, 8, 8)}}),
        "invstuff.stuff");
    GuiFiles files;
    files.archive = archive.get();
    std::string text = "[T]\nCURSORVSP=\"CUR.VSP\"\nEXITKEY=27\nBODY=MAKEFONTVSP(\"FONT.VSP\",32,96)\n"
                       "[BUTTON]\nNAME=SLIDER\nBEFORECLICKVSP=\"B.VSP\"\nENABLED=TRUE\nONSTART=OS_SCROLLLEFT\nDELTA=5\n"
                       "[END]\n"
                       "[BUTTONLIST]\nNAME=L\nENABLED=TRUE\nONSTART=OS_BLIT\nNCOLUMN=3\nLEFT=100\nTOP=100\n"
                       "LEFTKEY=37\nRIGHTKEY=39\nUPKEY=38\nDOWNKEY=40\nSELECTKEY=13\n";
    for (int i = 0; i < 7; ++i)
        text += "[BUTTON]\nNAME=B" + std::to_string(i) + "\nBEFORECLICKVSP=\"B.VSP\"\nSLIDEVSP=\"B.VSP\"\n"
                "CLICKVSP=\"B.VSP\"\nENABLED=TRUE\n[END]\n";
    text += "[END]\n[TEXTLIST]\nNAME=TL\nENABLED=TRUE\nONSTART=OS_BLIT\nFONT=BODY\nMAXONSCREEN=3\nDHEIGHT=18\n"
            "LEFT=300\nUPKEY=38\nDOWNKEY=40\n[END]\n"
            "[INPUTBOX]\nNAME=IN\nENABLED=TRUE\nONSTART=OS_BLIT\nFONT=BODY\nMAXCHAR=12\nMAXSHOW=6\nTOP=400\n[END]\n"
            "[BAR]\nNAME=BAR\nFRAMEPCX8=\"B.VSP\"\nPATTERNVSP=\"CUR.VSP\"\nCURRENTUNIT=5\nENABLED=TRUE\nTOP=300\n[END]\n"
            "DEFAULTACTIVE=\"L\"\n[END]\n";
    auto gui = LoadGUIText(text, files, "alloc.txt", "[T]");
    ASSERT_TRUE(gui);
    gui->Play = &game;
    gui->Screen = game.BackSprite;
    int events = 0;
    gui->OnEvent = [&](const std::string&, int32_t, int32_t, const std::string&) { ++events; };
    gui->OnKey = [&](const std::string&, int32_t, uint8_t) { ++events; };
    auto* textList = dynamic_cast<TTextList*>(gui->Find("TL"));
    ASSERT_NE(textList, nullptr);
    textList->ProcessList({"one.sav", "two.sav", "three.sav", "four.sav", "five.sav"});
    gui->Start();
    gui->Update();
    // Keys queued before counting: the queue's own blocks are not the screen's.
    const int keys[] = {39, 39, 40, 40, 37, 38, 13, 39, 40, 65};
    for (int round = 0; round < 8; ++round)
        for (int key : keys) game.KeyBuffer.AddKey(key);
    auto* input = dynamic_cast<TGUIVisObject*>(gui->Find("IN"));
    const Counting counting;
    for (int tick = 0; tick < 240; ++tick) {
        if (tick == 80) gui->ActiveObject = textList;
        if (tick == 160) gui->ActiveObject = input;
        if (tick % 7 == 0) gui->MouseMove(100 + tick % 150, 100 + tick % 60);
        if (tick % 23 == 0) gui->MouseDown(1, 130, 110);
        if (tick % 23 == 2) gui->MouseUp(1, 130, 110);
        if (tick == 200) static_cast<TGUIVisObject*>(gui->Find("SLIDER"))->UnscrollRequested = true;
        gui->Update();
    }
    const int allocations = counting.Count();
    EXPECT_GT(events, 20);
    EXPECT_EQ(allocations, 0) << "allocations in 240 ticks of a screen";
    if (allocations) PrintStacks(allocations);
    gui->Stop();
}

} // namespace
} // namespace kov
