/*
 * Tests people and money drops on ObjectWorld. The fixture adds a sprite cache of four vsp sets
 * and dialogue hooks that record each talk entry read and each text shown. A StandIn plays the
 * hero by id and size. A person answers the action key only while the hero overlaps it, then runs
 * its script, which sets metman. Further tests cover the pause between answers, that a key press
 * is used up, empty and unhooked dialogue, reference counts in the sprite cache, and the frames
 * that people and money drops draw.
 */
#include "ObjectTestWorld.h"

#include "input/Joystick.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

constexpr uint16_t Red = 0xF800, Green = 0x07E0, Blue = 0x001F, Grey = 0x7BEF;
constexpr int kIdleTicks = 10; // a person's idle frame lasts this many ticks

// Stands in for the hero: what people look for is id 1 and its size.
struct StandIn : tobj {
    StandIn(uint16_t kind, int32_t x_, int32_t y_) {
        id = kind;
        x = x_;
        y = y_;
        width = 16;
        height = 30;
    }
};

class PeopleTest : public ObjectWorld {
protected:
    PeopleTest() {
        // The constructors name sets without ".vsp"; a set called "nothing" is absent from this
        // cache.
        game().SpriteCache = std::make_unique<titemlist>(tStuff::FromMemory(
            writers::WriteStuff({
                {"man.vsp", writers::WriteVsp({writers::Image16(20, 30, Grey)})},
                {"idler.vsp", writers::WriteVsp({writers::Image16(20, 30, Red), writers::Image16(20, 30, Green),
                                                 writers::Image16(20, 30, Blue)})},
                {"$01.vsp", writers::WriteVsp({writers::Image16(16, 16, Red)})},
                {"$03.vsp", writers::WriteVsp({writers::Image16(16, 16, Red), writers::Image16(16, 16, Green),
                                               writers::Image16(16, 16, Blue)})},
            }),
            "graphics.stuff"));
        // Records "file#entry" and returns talkText, so a test can empty the text before the tick.
        game().Dialogue.ReadTalkEntry = [this](PlayContext&, const std::string& file, int32_t entry) {
            reads.push_back(file + "#" + std::to_string(entry));
            return talkText;
        };
        game().Dialogue.ShowTalkText = [this](PlayContext&, const std::string& text) {
            shown.push_back(text);
        };
    }

    // A person 20 x 30 at (200, 200): the hero overlaps the whole picture from x 182 to 218 at y 200.
    tPerson* AddPerson() {
        return static_cast<tPerson*>(objects().AddTail(
            std::make_unique<tPerson>(game(), IdPerson, 200, 200, "metman = true", "man", "villager", 3)));
    }

    bool MetMan() {
        const VarNode* node = game().World->variables.Find("metman");
        // True only for a boolean variable that is set.
        return node && node->kind == VarKind::Boolean && node->boolean;
    }

    std::string talkText = "Hello there";
    std::vector<std::string> reads;
    std::vector<std::string> shown;
};

TEST_F(PeopleTest, AnswersTheActionKeyOnlyWhenTheHeroIsThere) {
    struct Case {
        const char* name;
        uint16_t standInId;
        int32_t standInX;
        int32_t firstKey; // queued before anything else; 0: none
        int32_t key;      // then this; 0: none
        uint16_t buttons; // joystick buttons held
        bool answers;
    };
    // A space queued after arrow code 40 still answers, but a space followed by another key does
    // not. Button bit 0b10 answers and bit 0b01 does not. An object with id 5 in front is not
    // taken for the hero.
    const Case cases[] = {
        {"hero in front, space", 1, 200, 0, ' ', 0, true},
        {"hero at the edge of the picture", 1, 182, 0, ' ', 0, true},
        {"hero at the other edge", 1, 218, 0, ' ', 0, true},
        {"hero one pixel too far", 1, 181, 0, ' ', 0, false},
        {"hero there, no key", 1, 200, 0, 0, 0, false},
        {"hero there, another key", 1, 200, 0, 'a', 0, false},
        {"space after the arrow keys of the walk", 1, 200, 40, ' ', 0, true},
        {"an older space, then another key", 1, 200, ' ', 40, 0, false},
        {"hero there, joystick button 2", 1, 200, 0, 0, 0b10, true},
        {"hero there, joystick button 1", 1, 200, 0, 0, 0b01, false},
        {"something else in front", 5, 200, 0, ' ', 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objects().Clear();
        reads.clear();
        shown.clear();
        game().World->variables.Clear();
        game().KeyBuffer.ClearKey();
        // A fresh joystick holds only this case's buttons.
        game().Joystick = std::make_unique<Tjoy>(*game().platform.input, nullptr, nullptr, game().JoyLast);
        game().Joystick->buttons = c.buttons;

        objects().AddTail(std::make_unique<StandIn>(c.standInId, c.standInX, 200));
        tPerson* person = AddPerson();
        if (c.firstKey) game().KeyBuffer.AddKey(c.firstKey);
        if (c.key) game().KeyBuffer.AddKey(c.key);
        Tick();

        EXPECT_EQ(MetMan(), c.answers);
        EXPECT_EQ(reads, c.answers ? std::vector<std::string>{"villager#3"} : std::vector<std::string>{});
        EXPECT_EQ(shown, c.answers ? std::vector<std::string>{"Hello there"} : std::vector<std::string>{});
        // An answer sets talkTimer to 0; without one, it reads kStartTalkTimer + 1 after the
        // single tick.
        EXPECT_EQ(person->talkTimer, c.answers ? 0 : tPerson::kStartTalkTimer + 1);
        // The hero still bumps into the smaller block afterwards.
        EXPECT_EQ(person->width, 10);
        EXPECT_EQ(person->height, 15);
    }
}

TEST_F(PeopleTest, DoesNotAnswerAgainForTwoTicks) {
    objects().AddTail(std::make_unique<StandIn>(1, 200, 200));
    AddPerson();
    std::vector<size_t> answeredAt;
    for (size_t tick = 1; tick <= 6; ++tick) {
        game().KeyBuffer.ClearKey();
        game().KeyBuffer.AddKey(' ');
        const size_t before = reads.size();
        Tick();
        if (reads.size() > before) answeredAt.push_back(tick);
    }
    // Answers come on ticks 1, 3 and 5: each answer blocks the tick that follows it.
    EXPECT_EQ(answeredAt, (std::vector<size_t>{1, 3, 5}));
}

TEST_F(PeopleTest, OnePressIsOneAnswer) {
    objects().AddTail(std::make_unique<StandIn>(1, 200, 200));
    AddPerson();
    game().KeyBuffer.AddKey(' ');
    for (int tick = 0; tick < 5; ++tick) Tick();
    EXPECT_EQ(reads.size(), 1u);
    // The press is used up, so the buffer is empty afterwards.
    EXPECT_EQ(game().KeyBuffer.Count(), 0);
}

TEST_F(PeopleTest, AnEmptyEntryRunsTheScriptButShowsNothing) {
    talkText.clear();
    objects().AddTail(std::make_unique<StandIn>(1, 200, 200));
    tPerson* person = AddPerson();
    game().KeyBuffer.AddKey(' ');
    Tick();
    EXPECT_TRUE(MetMan());
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_TRUE(shown.empty());
    // An empty text still counts as an answer, so the timer is reset.
    EXPECT_EQ(person->talkTimer, 0);
}

TEST_F(PeopleTest, WithoutADialogueDisplayTheTalkIsLogged) {
    // With no dialogue hooks, the person logs a line that names the talk file.
    game().Dialogue = {};
    std::vector<std::string> lines;
    SetLogSink([&](const std::string& line) { lines.push_back(line); });
    objects().AddTail(std::make_unique<StandIn>(1, 200, 200));
    AddPerson();
    game().KeyBuffer.AddKey(' ');
    Tick();
    SetLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("villager.talk"), std::string::npos) << lines[0];
    EXPECT_TRUE(MetMan());
}

TEST_F(PeopleTest, SpriteSetsAreSharedAndReleased) {
    tPerson* first = AddPerson();
    AddPerson();
    // The cache counts references per set name, one for each person using "man".
    EXPECT_EQ(game().SpriteCache->References("man"), 2);
    EXPECT_EQ(first->frameCount, 1);
    objects().MarkForRemoval(first);
    // Removing a person releases its reference in the cache.
    objects().ProcessKills();
    EXPECT_EQ(game().SpriteCache->References("man"), 1);
    auto* money =
        objects().AddTail(std::make_unique<tGeneralItem>(game(), IdMoneyDrop, 50, 50, 4, 10, "$03"));
    EXPECT_EQ(game().SpriteCache->References("$03"), 1);
    objects().MarkForRemoval(money);
    objects().ProcessKills();
    EXPECT_EQ(game().SpriteCache->References("$03"), 0);
}

TEST_F(PeopleTest, PersonDrawsItsFirstFrameCentred) {
    game().ViewX = 100;
    game().ViewY = 150;
    tPerson* person = AddPerson();
    person->draw(game());
    // Screen centre (100, 50): columns 90..109, rows 35..64.
    EXPECT_EQ(Pixel(90, 35), Grey);
    EXPECT_EQ(Pixel(109, 64), Grey);
    EXPECT_EQ(Pixel(89, 35), 0);
    EXPECT_EQ(Pixel(110, 64), 0);
    EXPECT_EQ(Pixel(100, 65), 0);
}

TEST_F(PeopleTest, APersonWithSeveralFramesIdlesThroughThemAndAOneFrameSetStaysStill) {
    game().ViewX = 100;
    game().ViewY = 150;
    // At (200, 200) the loop starts at frame (200 / 8 + 200 / 16) % 3 = 37 % 3 = 1.
    auto* idler = static_cast<tPerson*>(objects().AddTail(
        std::make_unique<tPerson>(game(), IdPerson, 200, 200, "", "idler", "villager", 1)));
    tPerson* still = AddPerson();
    still->x = 300; // its picture is left of the idler's, away from it
    still->y = 200;
    ASSERT_EQ(idler->frameCount, 3);
    std::vector<uint16_t> shown, stillShown;
    for (int step = 0; step < 8; ++step) {
        for (int t = 0; t < kIdleTicks; ++t) Tick();
        FillSprite(game().BackSprite, 0);
        idler->draw(game());
        still->draw(game());
        shown.push_back(Pixel(100, 50));
        stillShown.push_back(Pixel(200, 50));
    }
    // One frame per kIdleTicks ticks, round and round; still the same after many loops.
    EXPECT_EQ(shown, (std::vector<uint16_t>{Blue, Red, Green, Blue, Red, Green, Blue, Red}));
    EXPECT_EQ(stillShown, std::vector<uint16_t>(8, Grey));
}

TEST_F(PeopleTest, MoneyDropFramesCycleOnEveryDrawnFrame) {
    struct Case {
        const char* set;
        std::vector<uint16_t> shown; // centre pixel after each draw
    };
    // "$01" has one frame, so it stays Red. "$03" already shows frame 1 (Green) on the first draw.
    // The missing set draws nothing.
    const Case cases[] = {
        {"$01", {Red, Red, Red, Red}},
        {"$03", {Green, Blue, Red, Green, Blue}},
        {"nothing", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        tGeneralItem money(game(), IdMoneyDrop, 300, 200, 4, 12, c.set);
        // The width is half the width of the first frame.
        EXPECT_EQ(money.width, money.frames[0].Width / 2);
        for (uint16_t expected : c.shown) {
            FillSprite(game().BackSprite, 0);
            money.draw(game());
            EXPECT_EQ(Pixel(300, 200), expected);
        }
    }
}

TEST_F(PeopleTest, MoneyDropTimerAndSize) {
    tGeneralItem money(game(), IdMoneyDrop, 300, 200, 4, 12, "$03");
    EXPECT_EQ(money.width, 8);
    EXPECT_EQ(money.frameCount, 3);
    std::vector<int32_t> timers;
    for (int i = 0; i < 5; ++i) {
        money.calc(game());
        timers.push_back(money.frameTimer);
    }
    // frameTimer counts 1, 2, 3 and then wraps to 0.
    EXPECT_EQ(timers, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    // After calc the size is 6 x 6, not the constructor's 8 = 16 / 2.
    EXPECT_EQ(money.width, 6);
    EXPECT_EQ(money.height, 6);
    EXPECT_EQ(money.kind, 4);
    EXPECT_EQ(money.value, 12);
}

TEST(GeneralItem, FindTypeIsTheCodeShiftedBySeven) {
    // findtype is code >> 7: 127 gives 0, 0x0380 gives 7 and 0xFFFF gives 511.
    const std::pair<uint16_t, uint16_t> cases[] = {{0, 0}, {127, 0}, {128, 1}, {0x0380, 7}, {0xFFFF, 511}};
    for (auto [code, type] : cases) EXPECT_EQ(tGeneralItem::findtype(code), type) << code;
}

} // namespace
} // namespace kov::test
