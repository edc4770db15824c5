// What touching each kind of map object does to the hero, as a table: every kind is touched by a hero
// that records what it is asked to do, so a kind that does too much, too little or the wrong thing shows.
#include "ObjectTestWorld.h"

#include "items/Resource.h"
#include "world/HeroTouch.h"
#include "world/Script.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace kov::test {
namespace {

// The hero as touched objects see him: a body on the map, and a record of every request.
class RecordingHero : public HeroTouch {
public:
    // Body at (200, 200) lies inside the door cell (192..223) and the 190..226 trigger rectangle,
    // so every object made in TouchTest overlaps him.
    RecordingHero() {
        body.id = IdHero;
        body.x = 200;
        body.y = 200;
        body.box = {-13, -10, 13, 10};
        body.width = 16;
        body.height = 30;
    }

    tobj& Body() override { return body; }
    bool Vulnerable() const override { return vulnerable; }
    bool Leaping() const override { return leaping; }
    TouchKeys Keys(const PlayContext&) const override { return keys; }
    // Keeps the amount as well as the record, so the stroke-range test can read it. A value of -1
    // means he was never struck.
    void StruckBy(PlayContext&, const tobj& stroke, int32_t amount) override {
        Record("struck by " + std::to_string(stroke.id));
        struck = amount;
    }
    void ShotFor(PlayContext&, int32_t amount) override { Record("shot " + std::to_string(amount)); }
    void TrappedBy(PlayContext&, const tobj& trap, int32_t amount) override {
        Record("trapped by " + std::to_string(trap.id) + " for " + std::to_string(amount));
    }
    void Heal(int32_t amount) override { Record("heal " + std::to_string(amount)); }
    void AddGold(int32_t amount) override { Record("gold " + std::to_string(amount)); }
    void ReceiveItem(PlayContext&, const std::string& name) override { Record("receive " + name); }
    uint16_t EquippedItem() const override { return equipped; }
    bool Carries(uint16_t itemNumber) const override { return itemNumber == carried; }
    void ShowStatusMessage(const std::string& text) override { Record("message " + text); }
    void PlayPanned(PlayContext&, const std::string& sound) override { Record("sound " + sound); }
    void PlayFilm(PlayContext&, const std::string& fileName) override { Record("film " + fileName); }
    void StartEnding(PlayContext&) override { Record("ending"); }
    void TalkDone() override { Record("talk done"); }
    void StepBack() override { Record("step back"); }
    void StandsOnGiver() override { Record("on giver"); }
    bool TouchLatched() const override { return latched; }
    void LatchTouch() override { Record("latch"); }
    // Reports true only when the field differs from the one passed last. So the same film field
    // touched twice in a row is fresh only once.
    bool StepsOnto(const tobj& field) override {
        const bool fresh = &field != lastFilm;
        lastFilm = &field;
        return fresh;
    }

    // Joins calls with "; " so one string comparison checks which requests came and in what order.
    // An untouched hero stays "".
    void Record(const std::string& call) { calls += (calls.empty() ? "" : "; ") + call; }

    tobj body;
    bool vulnerable = true, leaping = false, latched = false;
    TouchKeys keys;
    uint16_t equipped = 0, carried = 0;
    const tobj* lastFilm = nullptr;
    std::string calls;
    int32_t struck = -1;
};

// Tiles of the door level: a closed door opens to an open one, the wall above it to a gap.
enum : uint16_t { Floor = 1, ClosedDoor = 2, OpenDoor = 3, DoorTop = 4, DoorGap = 5 };
// Cells are 32 pixels. The wall piece above the door sits at row 5.
constexpr int kDoorColumn = 6, kDoorRow = 6; // pixels 192..223 x 192..223

class TouchTest : public ObjectWorld {
protected:
    TouchTest() {
        writers::TileSource door = Tile(ClosedDoor, 0);
        // useTiles names what a tile turns into when used. The door case checks both the door and
        // the piece above it change together.
        door.useTiles = {OpenDoor};
        writers::TileSource top = Tile(DoorTop, 0);
        top.useTiles = {DoorGap};
        writers::MapGrid ground = Grid(12, 12, Floor);
        SetCell(ground, kDoorColumn, kDoorRow, ClosedDoor);
        SetCell(ground, kDoorColumn, kDoorRow - 1, DoorTop);
        SetLevel({Tile(Floor, 1), door, Tile(OpenDoor, 1), top, Tile(DoorGap, 1)}, ground);
        // Every log line is kept so Logged can search it for the script a touch runs. The
        // destructor clears the sink so it does not keep pointing at this fixture.
        SetLogSink([this](const std::string& line) { log.push_back(line); });
        // The words shown are recorded here instead of waiting in a text display for a key.
        game().Dialogue.ReadTalkEntry = [](PlayContext&, const std::string& file, int32_t entry) {
            return file + " " + std::to_string(entry);
        };
        game().Dialogue.ShowTalkText = [this](PlayContext&, const std::string& text) { talks.push_back(text); };
    }
    ~TouchTest() override { SetLogSink({}); }

    // Matches any part of any line. An empty log gives false.
    bool Logged(const std::string& part) const {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> log;
    std::vector<std::string> talks;
};

// A field over the door cell.
std::unique_ptr<tobj> Warp(uint16_t id, uint16_t number, std::string text = "", std::string script = "") {
    // The trigger rectangle 190..226 covers the door cell and the hero's body.
    return std::make_unique<tWarpField>(id, number, TriggerRect{190, 190, 226, 226}, std::move(text),
                                         std::move(script), 40, 60);
}

// Made at (200, 200) with no frames and no motion. The id is replaced afterwards, so one class
// covers the hero's own, hostile and heavy shots.
std::unique_ptr<tobj> Shot(uint16_t id, int32_t power) {
    auto shot = std::make_unique<tProjectile>(200, std::span<const TSprite>{}, "shot", false, power, 0, 0, 200);
    shot->id = id;
    return shot;
}

TEST_F(TouchTest, EachKindDoesItsOwnThingToTheHero) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<tobj>(PlayContext&)> make;
        std::function<void(RecordingHero&)> hero; // how the hero stands: keys, flags, equipment
        const char* calls;                        // what the hero is asked to do, in order
        bool removed;                             // the object goes at the end of the tick
        const char* logged = "";                  // a script run by the touch (none here: logged missing)
    };
    auto none = [](RecordingHero&) {};
    auto space = [](RecordingHero& h) { h.keys.space = true; };
    // Hurt (not vulnerable) and leaping heroes escape strokes, shots and traps. Signs need Ctrl;
    // script and talk fields need Space. Doors are removed only when their key or item rule is
    // met.
    const Case cases[] = {
        {"the hero's own hit field", [](PlayContext&) { return std::make_unique<tField>(IdHitField, 200, 200, 10, 10, 2, 5, nullptr); },
         none, "", false},
        {"a monster's stroke", [](PlayContext&) { return std::make_unique<tField>(IdMonsterStroke, 200, 200, 10, 10, 2, 7, nullptr); },
         none, "struck by 3", false},
        {"a monster's stroke at a hurt hero", [](PlayContext&) { return std::make_unique<tField>(IdMonsterStroke, 200, 200, 10, 10, 2, 7, nullptr); },
         [](RecordingHero& h) { h.vulnerable = false; }, "", false},
        {"a monster's stroke at a leaping hero", [](PlayContext&) { return std::make_unique<tField>(IdMonsterStroke, 200, 200, 10, 10, 2, 7, nullptr); },
         [](RecordingHero& h) { h.leaping = true; }, "", false},
        {"the hero's own shot", [](PlayContext&) { return Shot(IdProjectile, 9); }, none, "", false},
        {"a hostile shot", [](PlayContext&) { return Shot(IdShot, 9); }, none, "shot 9", false},
        {"a heavy shot", [](PlayContext&) { return Shot(IdHeavyShot, 12); }, none, "shot 12", false},
        {"a shot at a hurt hero", [](PlayContext&) { return Shot(IdShot, 9); },
         [](RecordingHero& h) { h.vulnerable = false; }, "", false},
        {"a trap", [](PlayContext&) { return Warp(IdTrap, 7); }, none, "trapped by 101 for 7", false},
        {"a trap at a hurt hero", [](PlayContext&) { return Warp(IdTrap, 7); },
         [](RecordingHero& h) { h.vulnerable = false; }, "", false},
        {"a spring", [](PlayContext&) { return Warp(IdSpring, 25); }, none, "heal 25", false},
        {"a spring with a script", [](PlayContext&) { return Warp(IdSpring, 25, "", "well"); }, none, "heal 25",
         false, "well.readlevel"},
        {"a giver", [](PlayContext&) { return Warp(IdGiver, 2, "", "gift"); }, none, "on giver; latch", false,
         "gift.readlevel"},
        {"a giver that gave this touch", [](PlayContext&) { return Warp(IdGiver, 2, "", "gift"); },
         [](RecordingHero& h) { h.latched = true; }, "on giver", false},
        {"an empty giver", [](PlayContext&) { return Warp(IdGiver, 0, "", "gift"); }, none, "on giver", false},
        {"a sign without the action key", [](PlayContext&) { return Warp(IdSign, 0, "Kovrant"); }, none, "", false},
        {"a sign read with Ctrl", [](PlayContext&) { return Warp(IdSign, 0, "Kovrant"); },
         [](RecordingHero& h) { h.keys.ctrl = true; }, "message Kovrant", false},
        {"a message field", [](PlayContext&) { return Warp(IdMessageField, 0, "Hello"); }, none, "message Hello", false},
        {"the end field", [](PlayContext&) { return Warp(IdEndField, 0); }, none, "ending", false},
        {"a film field", [](PlayContext&) { return Warp(IdFilmField, 0, "portal"); }, none, "film portal.flic", false},
        {"a script field without Space", [](PlayContext&) { return Warp(IdScriptField, 0, "", "hall"); }, none, "", false},
        // Its script name is the field's script with "readlevel" straight after it, as level files write it.
        {"a script field with Space", [](PlayContext&) { return Warp(IdScriptField, 0, "", "hall."); }, space, "",
         false, "hall.readlevel"},
        {"a talk field without a key", [](PlayContext&) { return Warp(IdTalkField, 1, "", "elder"); }, none, "", false},
        {"a talk field with Space", [](PlayContext&) { return Warp(IdTalkField, 1, "", "elder"); }, space,
         "talk done", false, "elder.readlevel"},
        {"a door", [](PlayContext&) { return Warp(IdDoor, 0); }, none, "", true},
        {"a key door with its key and Shift", [](PlayContext&) { return Warp(IdKeyDoor, 44); },
         [](RecordingHero& h) { h.equipped = 44, h.keys.shift = true; }, "", true},
        {"a key door without Shift", [](PlayContext&) { return Warp(IdKeyDoor, 44); },
         [](RecordingHero& h) { h.equipped = 44; }, "", false},
        {"a key door with another item", [](PlayContext&) { return Warp(IdKeyDoor, 44); },
         [](RecordingHero& h) { h.equipped = 45, h.keys.shift = true; }, "", false},
        {"an item door to an item carried", [](PlayContext&) { return Warp(IdItemDoor, 44); },
         [](RecordingHero& h) { h.carried = 44; }, "", true},
        {"an item door to an item not carried", [](PlayContext&) { return Warp(IdItemDoor, 44); }, none, "", false},
        {"a warp to a missing level", [](PlayContext&) { return Warp(IdWarp, 0, "nowhere"); }, none, "", false},
        {"gold", [](PlayContext& play) { return std::make_unique<tGeneralItem>(play, IdMoneyDrop, 200, 200, tGeneralItem::kMoneyKind, 25, "$01"); },
         none, "gold 25; sound objpick.wav", true},
        {"a health drop", [](PlayContext& play) { return std::make_unique<tGeneralItem>(play, IdHealthItem, 200, 200, 0, 15, "heart"); },
         none, "heal 15; sound objpick.wav", true},
        {"a person", [](PlayContext& play) { return std::make_unique<tPerson>(play, IdPerson, 200, 200, "", "man", "", 0); },
         none, "step back", false},
        {"a condition talk that does not hold", [](PlayContext&) {
             // The variable is never assigned in this test, so the condition fails and the case
             // expects no request and no words.
             return std::make_unique<tConditionTalk>(TriggerRect{190, 190, 226, 226}, "met = true", "elder", "met = false", 2); },
         none, "", false},
    };
    // Each case gets a fresh hero and one direct TouchedByHero call, with no Tick. So the calls
    // recorded come from that single touch alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        RecordingHero hero;
        c.hero(hero);
        tobj* object = objects().AddTail(c.make(game()));
        ASSERT_NE(object, nullptr);
        // Read now, because after ProcessKills the object may be gone.
        const uint16_t id = object->id;
        object->TouchedByHero(game(), hero);
        EXPECT_EQ(hero.calls, c.calls);
        EXPECT_TRUE(talks.empty()) << "no words shown";
        objects().ProcessKills();
        EXPECT_EQ(!Alive(object), c.removed);
        // Only the three door kinds open tiles, and only when the case removes them. A door that
        // refuses must leave both tiles closed.
        const bool opened = id == IdDoor || id == IdKeyDoor || id == IdItemDoor ? c.removed : false;
        EXPECT_EQ(map().GetTile(kDoorColumn, kDoorRow), opened ? OpenDoor : ClosedDoor);
        EXPECT_EQ(map().GetTile(kDoorColumn, kDoorRow - 1), opened ? DoorGap : DoorTop);
        if (*c.logged) EXPECT_TRUE(Logged(c.logged)) << "the script it runs";
        else EXPECT_FALSE(Logged("no script")) << "runs no script";
        // A surviving object would still overlap the next case's hero, so it is removed before
        // moving on.
        if (Alive(object)) objects().MarkForRemoval(object);
        objects().ProcessKills();
        // Doors open once: close them again for the next case.
        map().SetTile(kDoorColumn, kDoorRow, ClosedDoor);
        map().SetTile(kDoorColumn, kDoorRow - 1, DoorTop);
    }
}

TEST_F(TouchTest, AStrokeHurtsByItsValueAndUpToFourMore) {
    // Forty separate strokes, each checked on its own. A single touch below 7 or above 11 fails.
    for (int i = 0; i < 40; ++i) {
        RecordingHero hero;
        tField stroke(IdMonsterStroke, 200, 200, 10, 10, 2, 7, nullptr);
        stroke.TouchedByHero(game(), hero);
        EXPECT_GE(hero.struck, 7);
        EXPECT_LE(hero.struck, 11);
    }
}

TEST_F(TouchTest, AHostileShotIsSpentOnTheHeroOnly) {
    RecordingHero hero;
    tobj* shot = objects().AddTail(Shot(IdShot, 9));
    tobj* own = objects().AddTail(Shot(IdProjectile, 9));
    // The touch sets hitFlag on the hostile shot, and ProjectileTest shows a set hitFlag removes a
    // shot on the next tick.
    shot->TouchedByHero(game(), hero);
    own->TouchedByHero(game(), hero);
    EXPECT_EQ(shot->hitFlag, 1);
    EXPECT_EQ(own->hitFlag, 0) << "the hero's own shot flies on";
}

TEST_F(TouchTest, ASpringHealsOnceAndAGiverUntilItHasNothingLeft) {
    RecordingHero hero;
    tobj* spring = objects().AddTail(Warp(IdSpring, 25));
    spring->TouchedByHero(game(), hero);
    spring->TouchedByHero(game(), hero);
    EXPECT_EQ(hero.calls, "heal 25");

    RecordingHero taker;
    auto* giver = static_cast<tWarpField*>(objects().AddTail(Warp(IdGiver, 2, "", "gift")));
    // LatchTouch here only records and never sets latched, so every touch looks unlatched. The
    // giver stops because warpNumber counts down from 2 to 0, not because of the latch.
    for (int touch = 0; touch < 3; ++touch) giver->TouchedByHero(game(), taker);
    EXPECT_EQ(taker.calls, "on giver; latch; on giver; latch; on giver") << "two gifts, then nothing";
    EXPECT_EQ(giver->warpNumber, 0);
}

TEST_F(TouchTest, AFilmPlaysAsTheHeroStepsOntoItNotWhileHeStaysOn) {
    RecordingHero hero;
    tobj* film = objects().AddTail(Warp(IdFilmField, 0, "portal"));
    // The second touch passes the same field, StepsOnto returns false, and no film is asked for.
    film->TouchedByHero(game(), hero);
    film->TouchedByHero(game(), hero);
    EXPECT_EQ(hero.calls, "film portal.flic");
}

TEST_F(TouchTest, AConditionTalkThatHoldsSpeaksSetsItsVariableAndGoes) {
    // Makes the condition true. The touch then shows entry 2 and applies "met = false", so the
    // same talk would no longer hold.
    game().World->variables.Assign("met = true");
    RecordingHero hero;
    tobj* talk = objects().AddTail(
        std::make_unique<tConditionTalk>(TriggerRect{190, 190, 226, 226}, "met = true", "elder", "met = false", 2));
    talk->TouchedByHero(game(), hero);
    EXPECT_EQ(hero.calls, "");
    EXPECT_EQ(talks, std::vector<std::string>{"elder 2"}) << "entry 2 of the elder's talk file";
    // activeFlag drops to 0 at once, while removal waits for ProcessKills.
    EXPECT_EQ(talk->activeFlag, 0);
    EXPECT_TRUE(script::ConditionHolds("met = false", game().World->variables));
    objects().ProcessKills();
    EXPECT_FALSE(Alive(talk));
}

TEST_F(TouchTest, AnItemIsTakenOnceAndAChestOpensWithTheActionKey) {
    tItemInformation key;
    key.ResourceName = "key1";
    key.Kind = KindQuestItem;
    // The pick sound comes from FileNameA, recorded as "sound pick.wav" right after the item is
    // received.
    key.FileNameA = "pick.wav";
    RecordingHero hero;
    tobj* item = objects().AddTail(std::make_unique<tResource>(game(), key, 200, 200));
    item->TouchedByHero(game(), hero);
    item->TouchedByHero(game(), hero);
    EXPECT_EQ(hero.calls, "receive key1; sound pick.wav") << "taken once";
    objects().ProcessKills();
    EXPECT_FALSE(Alive(item));

    tItemInformation chest;
    chest.ResourceName = "chest1";
    // A chest is marked by giving the item information the chest object id as its Kind.
    chest.Kind = IdChest;
    auto made = std::make_unique<tResource>(game(), chest, 200, 200);
    made->textA = "no key";
    made->textB = "default";
    tobj* box = objects().AddTail(std::move(made));
    RecordingHero opener;
    box->TouchedByHero(game(), opener);
    EXPECT_EQ(opener.calls, "") << "touching a chest is not enough";
    // Only with Space held does the second touch open it, and then the chest is removed.
    opener.keys.space = true;
    box->TouchedByHero(game(), opener);
    EXPECT_EQ(opener.calls, "talk done");
    objects().ProcessKills();
    EXPECT_FALSE(Alive(box));
}

} // namespace
} // namespace kov::test
