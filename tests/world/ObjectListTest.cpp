// The object list: ordering, lookup, deferred removal and the per-tick cycle.
#include "shell/Game.h"
#include "world/Objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kov {
namespace {

// A map object that records its life and can run a hook in its calc.
struct Probe : tobj {
    Probe(int name_, int32_t y_, std::vector<int>* log_ = nullptr) : name(name_), log(log_) { y = y_; }
    ~Probe() override {
        if (log) log->push_back(-name); // negative: freed
    }
    void calc(PlayContext& game) override {
        if (log) log->push_back(name);
        if (onCalc) onCalc(game);
    }
    int name;
    std::vector<int>* log;
    std::function<void(PlayContext&)> onCalc;
};

std::unique_ptr<Probe> MakeProbe(int name, int32_t y = 0, std::vector<int>* log = nullptr) {
    return std::make_unique<Probe>(name, y, log);
}

std::vector<int> Names(const tobjlist& list) {
    std::vector<int> names;
    list.ForEach([&](const tobj& object) { names.push_back(static_cast<const Probe&>(object).name); });
    return names;
}

class ObjectList : public ::testing::Test {
protected:
    ObjectList() : platform_(platform::CreateHeadlessPlatform({})), game_(*platform_, Options{}, "") {}
    std::unique_ptr<platform::Platform> platform_;
    Game game_;
    std::vector<int> log_; // outlives the list, whose objects write to it when freed
    tobjlist list_;
};

TEST_F(ObjectList, AddHeadOnEmptyListIsBothEnds) {
    tobj* only = list_.AddHead(MakeProbe(1));
    EXPECT_EQ(list_.First(), only);
    EXPECT_EQ(list_.Next(), nullptr);
    // The node is also the tail: AddTail lands after it, AddHead before it.
    list_.AddTail(MakeProbe(2));
    list_.AddHead(MakeProbe(0));
    EXPECT_EQ(Names(list_), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list_.AddHead(nullptr), nullptr);
    EXPECT_EQ(list_.Count(), 3u);
}

TEST_F(ObjectList, SortByYIsAscendingAndReversesEqualKeys) {
    struct Case {
        std::vector<int32_t> ys; // object i has name i
        std::vector<int> sorted;
    };
    const Case cases[] = {
        {{30, 10, 20}, {1, 2, 0}},        {{5, 5, 5}, {2, 1, 0}}, // equal y: reverse of the previous order
        {{10, 5, 10, 5}, {3, 1, 2, 0}},                           // each group of equals reversed
        {{-4, 100, -4, 0}, {2, 0, 3, 1}}, {{}, {}},
    };
    for (const Case& c : cases) {
        tobjlist list;
        for (size_t i = 0; i < c.ys.size(); ++i) list.AddTail(MakeProbe(int(i), c.ys[i]));
        list.SortByY();
        EXPECT_EQ(Names(list), c.sorted) << "first y " << (c.ys.empty() ? 0 : c.ys[0]);
    }
}

TEST_F(ObjectList, EqualYSwapsEveryTickAndTwiceRestores) {
    list_.AddTail(MakeProbe(1, 50));
    list_.AddTail(MakeProbe(2, 50));
    list_.AddTail(MakeProbe(3, 10));
    list_.SortByY();
    EXPECT_EQ(Names(list_), (std::vector<int>{3, 2, 1}));
    list_.SortByY();
    EXPECT_EQ(Names(list_), (std::vector<int>{3, 1, 2}));
}

TEST_F(ObjectList, FindByIdAnswersTheFirstFromTheHead) {
    auto add = [&](int name, uint16_t id) { list_.AddTail(MakeProbe(name))->id = id; };
    add(1, 5);
    add(2, 1);
    add(3, 5);
    add(4, 1);
    EXPECT_EQ(static_cast<Probe*>(list_.FindById(1))->name, 2);
    EXPECT_EQ(static_cast<Probe*>(list_.FindById(5))->name, 1);
    EXPECT_EQ(list_.FindById(13), nullptr);
}

TEST(ObjectOverlap, RectanglesWithInclusiveEdgesAndHalvesRoundedDown) {
    struct Case {
        int32_t w1, h1, x1, y1, w2, h2, x2, y2;
        bool overlaps;
    };
    const Case cases[] = {
        {10, 10, 0, 0, 10, 10, 10, 0, true}, // touch at x = 5
        {10, 10, 0, 0, 10, 10, 11, 0, false},
        {10, 10, 0, 0, 10, 10, 0, 10, true}, // touch at y = 5
        {10, 10, 0, 0, 10, 10, 0, -11, false},
        {11, 11, 0, 0, 11, 11, 11, 0, false}, // 11 / 2 rounds down to 5: edges 5 and 6
        {10, 10, 0, 0, 2, 2, 3, 3, true},     // contained
        {0, 0, 7, 7, 0, 0, 7, 7, true},       // two points at the same place
        {0, 0, 7, 7, 0, 0, 8, 7, false},
    };
    for (const Case& c : cases) {
        tobj a, b;
        a.width = c.w1, a.height = c.h1, a.x = c.x1, a.y = c.y1;
        b.width = c.w2, b.height = c.h2, b.x = c.x2, b.y = c.y2;
        EXPECT_EQ(a.Overlaps(b), c.overlaps) << c.w1 << "x" << c.h1 << " at " << c.x2 << "," << c.y2;
        EXPECT_EQ(b.Overlaps(a), c.overlaps) << "symmetric";
    }
}

TEST_F(ObjectList, MarkedTwiceIsRemovedOnceAndOnlyAtProcessKills) {
    auto& log = log_;
    tobj* a = list_.AddTail(MakeProbe(1, 0, &log));
    list_.AddTail(MakeProbe(2, 0, &log));
    list_.MarkForRemoval(a);
    list_.MarkForRemoval(a);
    list_.MarkForRemoval(nullptr);
    EXPECT_EQ(list_.Count(), 2u) << "marking does not remove";
    list_.ProcessKills();
    EXPECT_EQ(log, (std::vector<int>{-1}));
    EXPECT_EQ(Names(list_), (std::vector<int>{2}));
    list_.ProcessKills();
    EXPECT_EQ(log, (std::vector<int>{-1}));
}

TEST_F(ObjectList, MarkedObjectRemovedByALevelChangeIsNotFreedAgain) {
    auto& log = log_;
    tobj* bound = list_.AddTail(MakeProbe(1, 0, &log));
    bound->LevelBound = 1;
    list_.MarkForRemoval(bound);
    list_.RemoveLevelBound();
    list_.ProcessKills();
    EXPECT_EQ(log, (std::vector<int>{-1}));
}

TEST_F(ObjectList, LevelChangeRemovalsKeepTheHero) {
    auto& log = log_;
    auto add = [&](int name, int32_t keep, uint8_t levelBound) {
        tobj* object = list_.AddTail(MakeProbe(name, 0, &log));
        object->keep = keep;
        object->LevelBound = levelBound;
        return object;
    };
    add(1, 69, 0); // the hero
    add(2, 0, 1);  // a warp from the level script
    add(3, 0, 0);  // a monster
    add(4, 70, 1); // level-bound wins over a high keep value
    tobj* marked = add(5, 100, 0);
    list_.RemoveLevelBound();
    EXPECT_EQ(Names(list_), (std::vector<int>{1, 3, 5}));
    list_.MarkForRemoval(marked);
    list_.RemoveBelow(69); // processes the kill list first
    EXPECT_EQ(Names(list_), (std::vector<int>{1}));
    EXPECT_EQ(log, (std::vector<int>{-2, -4, -5, -3}));
}

TEST_F(ObjectList, PendingObjectsArriveOnlyAtFlushInQueueOrder) {
    list_.AddTail(MakeProbe(9));
    list_.QueueAdd(MakeProbe(1));
    list_.QueueAdd(MakeProbe(2));
    list_.QueueAdd(MakeProbe(3));
    EXPECT_EQ(Names(list_), (std::vector<int>{9}));
    EXPECT_EQ(list_.PendingCount(), 3u);
    list_.FlushPending();
    EXPECT_EQ(Names(list_), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(list_.PendingCount(), 0u);
}

TEST_F(ObjectList, CalcAllSurvivesRemovalsAndAdditionsDuringTheWalk) {
    auto& log = log_;
    auto* first = static_cast<Probe*>(list_.AddTail(MakeProbe(1, 0, &log)));
    auto* bound = list_.AddTail(MakeProbe(2, 0, &log));
    bound->LevelBound = 1;
    list_.AddTail(MakeProbe(3, 0, &log));
    // The first object removes the level-bound next one (a level change) and adds one at the tail.
    first->onCalc = [&](PlayContext&) {
        list_.RemoveLevelBound();
        list_.AddTail(MakeProbe(4, 0, &log));
    };
    list_.CalcAll(game_);
    EXPECT_EQ(log, (std::vector<int>{1, -2, 3, 4}));

    // An object that is removed at once during its own calc lives until the calc is over.
    log.clear();
    first->LevelBound = 1;
    first->onCalc = [&](PlayContext&) {
        list_.RemoveLevelBound();
        log.push_back(first->name * 10); // still alive here
    };
    list_.CalcAll(game_);
    EXPECT_EQ(log, (std::vector<int>{1, 10, -1, 3, 4}));
    EXPECT_EQ(Names(list_), (std::vector<int>{3, 4}));
}

TEST_F(ObjectList, ClearEmptiesAndResetsTheCursor) {
    auto& log = log_;
    list_.AddTail(MakeProbe(1, 0, &log));
    list_.AddTail(MakeProbe(2, 0, &log));
    list_.First();
    list_.Clear();
    EXPECT_EQ(list_.Count(), 0u);
    EXPECT_EQ(list_.First(), nullptr);
    EXPECT_EQ(list_.Next(), nullptr);
    EXPECT_EQ(log.size(), 2u);
}

} // namespace
} // namespace kov
