// The level script language: lines, blocks, conditions, arguments, header keys, commands.
#include "world/Script.h"
#include "audio/SoundList.h"
#include "support/WorldFixture.h"
#include "world/MapObjects.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

// Writes down every request a script makes of the rest of the game.
class RecordingServices : public ScriptServices {
public:
    // One string per service call, in the order the script made them; tests compare the whole
    // vector, so an extra or missing call fails them.
    std::vector<std::string> calls;
    // The answer HasItems gives, which lets a test choose whether ifhaveitem goes on to run its
    // script.
    bool holdsItems = true;

    void AddHealth(PlayContext&, int32_t n) override { calls.push_back("addhealth " + std::to_string(n)); }
    void AddExp(PlayContext&, int32_t n) override { calls.push_back("addexp " + std::to_string(n)); }
    void GiveCash(PlayContext&, int32_t n) override { calls.push_back("givecash " + std::to_string(n)); }
    void InTown(PlayContext&, bool inTown) override {
        calls.push_back(inTown ? "intown true" : "intown false");
    }
    void GiveItem(PlayContext&, const std::string& name, int32_t count) override {
        calls.push_back("giveitem " + name + " " + std::to_string(count));
    }
    void LoseItem(PlayContext&, int32_t entry) override {
        calls.push_back("loseitem " + std::to_string(entry));
    }
    bool HasItems(PlayContext&, const std::vector<int32_t>& items) override {
        std::string call = "hasitems";
        for (int32_t item : items) call += " " + std::to_string(item);
        calls.push_back(call);
        return holdsItems;
    }
    void LoadItemList(PlayContext&, const std::string& name) override { calls.push_back("itemlist " + name); }
    void LoadMonsterList(PlayContext&, const std::string& name) override {
        calls.push_back("monsterlist " + name);
    }
    // Only "sword" yields an object, with id 40 and x taken from argument 2; any other name gives
    // nullptr, and the tests expect the script to create nothing for it from this call.
    std::unique_ptr<tobj> CreateItem(PlayContext&, const ScriptArgs& args, bool popup) override {
        calls.push_back(std::string(popup ? "itempopup " : "item ") + args[1]);
        if (args[1] != "sword") return nullptr;
        auto item = std::make_unique<tobj>();
        item->id = 40;
        item->x = args.Number(2);
        return item;
    }
    // Only "rat" yields an object, id 3; the person flag is recorded so the call log tells
    // createperson from createobj.
    std::unique_ptr<tobj> CreateMonster(PlayContext&, const ScriptArgs& args, bool person,
                                        bool popup) override {
        calls.push_back(std::string(popup ? "monsterpopup " : "monster ") + args[1] +
                        (person ? " person" : ""));
        if (args[1] != "rat") return nullptr;
        auto monster = std::make_unique<tobj>();
        monster->id = 3;
        return monster;
    }
    void DisplayTypeText(PlayContext&, const std::string& text) override {
        calls.push_back("typetext " + text);
    }
    // The page and all six values are recorded, so the log shows the defaults the script fills in,
    // e.g. "book tome 1 0 0 1 1 1 1" for a bare displaybook(tome).
    void DisplayBook(PlayContext&, const std::string& name, int32_t page,
                     const std::array<int32_t, 6>& v) override {
        std::string call = "book " + name + " " + std::to_string(page);
        for (int32_t n : v) call += " " + std::to_string(n);
        calls.push_back(call);
    }
    void ExecuteBuySell(PlayContext&) override { calls.push_back("shop"); }
};

// Each test runs script text against its own level info, variable list and object list, with a
// RecordingServices installed in the game so every service request can be checked.
class Script : public ::testing::Test {
protected:
    Script() {
        // The read-level file that ifhaveitem runs, and the sound that playwav finds.
        data_.Entry("bonus.readlevel", "gotbonus = true\n");
        data_.Sound("door.wav");
        data_.Write();
        game_ = std::make_unique<test::TestGame>(data_.Dir());
        auto services = std::make_unique<RecordingServices>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; the
        // game owns the services from here on.
        services_ = services.get();
        game_->game().Services = std::move(services);
    }

    void Run(const std::string& text) {
        // info_, variables_ and objects_ persist between Run calls in one test, which the tests
        // rely on to check what a second run keeps or clears.
        RunLevelScriptText(game(), text, "test.lvl", info_, variables_, objects_);
    }
    Game& game() { return game_->game(); }
    const VarNode* Var(const std::string& name) const { return variables_.Find(name); }
    // -999 stands for both a missing variable and one that is not an integer.
    int32_t Int(const std::string& name) const {
        const VarNode* v = Var(name);
        return v && v->kind == VarKind::Integer ? v->integer : -999;
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
    RecordingServices* services_ = nullptr;
    TLevelInfo info_;
    tvarlist variables_;
    tobjlist objects_;
};

TEST_F(Script, LinesAreCleanedAndKeywordsAreCaseSensitive) {
    struct Case {
        std::string script;
        int32_t hit; // value of "hit" afterwards (-999: not set)
    };
    const Case cases[] = {
        {"flag = false\nif(flag = true)\nhit = 1\nendif\n", -999},
        {"flag = false\nIf(flag = true)\nhit = 1\nendif\n", 1},     // not a block in capitals
        {"flag = false\nif (flag = true)\nhit = 1\nendif\n", -999}, // "if " works too
        {"flag = false\nif flag = true\nhit = 1\nendif\n", -999},   // no parentheses
        {"flag = false\niff(flag = true)\nhit = 1\n", 1},           // keyword must end at space or "("
        {"hit = 2 ; hit = 3\n", 2},                                 // comment after ";"
        {"  \t hit = 4 \r\n", 4},                                   // trimmed
        {"; hit = 5\n", -999},
        {"flag = true\nif(flag = true)\nhit = 6\nendif\n", 6},
        {"flag = false\nif(flag = true)\nhit = 7\n", -999}, // no endif: skips to the end
    };
    // Variables are cleared per case so that "flag" and "hit" from one script cannot satisfy the
    // next.
    for (const Case& c : cases) {
        variables_.Clear();
        Run(c.script);
        EXPECT_EQ(Int("hit"), c.hit) << c.script;
    }
}

// The outer false if skips to its own endif and not to the inner one, so b, c and d stay unset and
// e runs; in the second block the outer if is true, so only f is skipped and g runs.
TEST_F(Script, NestedFalseBlocksResumeAfterTheOuterEndif) {
    Run("a = 0\n"
        "if (a = 1)\n"
        "  b = 1\n"
        "  if (a = 0)\n"
        "    c = 1\n"
        "  endif\n"
        "  d = 1\n"
        "endif\n"
        "e = 1\n"
        "if (a = 0)\n"
        "  if (a = 2)\n"
        "    f = 1\n"
        "  endif\n"
        "  g = 1\n"
        "endif\n");
    for (const char* skipped : {"b", "c", "d", "f"}) EXPECT_EQ(Var(skipped), nullptr) << skipped;
    EXPECT_EQ(Int("e"), 1);
    EXPECT_EQ(Int("g"), 1);
}

TEST_F(Script, OnlyIfItselfOpensANestedBlockInsideAFalseOne) {
    // Lines that merely begin with the letters "if" (ifhaveitem, iffy names) are no nested block: counting
    // them would hide the lines after the false block's endif.
    struct Case {
        const char* inner;
    } cases[] = {{"ifhaveitem(bonus, 4)"}, {"ifhaveitem bonus, 4"}, {"iffy = 1"}, {"ifx(a = 0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        variables_.Clear();
        // a = 0 makes the block false, so the inner line is skipped and "after" follows its endif.
        Run(std::string("a = 0\nif (a = 1)\n  ") + c.inner + "\nendif\nafter = 1\n");
        EXPECT_EQ(Var("iffy"), nullptr);
        EXPECT_EQ(Int("after"), 1) << "the line after the false block's endif runs";
    }
}

TEST_F(Script, ConditionsNeedTheSameKindAndValue) {
    Run("n = 1\nt = true\ns = \"1\"\n");
    struct Case {
        const char* condition;
        bool holds;
    };
    // Values match only with the same kind: integer 1 differs from the string "1" and from true; a
    // variable that is unset, a missing name or an empty condition never holds.
    const Case cases[] = {
        {"n = 1", true},      {"n = 2", false}, {"n = \"1\"", false}, {"n = true", false}, {"t = true", true},
        {"t = false", false}, {"t = 1", false}, {"s = \"1\"", true},  {"s = 1", false},    {"x = 1", false},
        {"n = s", false},     {"n = n", true},  {"= 1", false},       {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script::ConditionHolds(c.condition, variables_), c.holds) << c.condition;
}

TEST(ScriptTokenizer, ArgumentsAreSplitTrimmedAndLowerCased) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // Quoted arguments keep their commas and lose their quotes; every argument is lower-cased and
    // trimmed, and an empty one stays in place as "".
    const Case cases[] = {
        {"giveitem(Sword, 2)", {"sword", "2"}},
        {"displaybook(\"Old, Red Book\", 3)", {"old, red book", "3"}},
        {"createobj(talk, 1, 2, \"a, b\", c)", {"talk", "1", "2", "a, b", "c"}},
        {"playwav(\"Door\")", {"door"}},
        {"killobj 11", {"11"}},           // keyword and a space
        {"killobj(11) trailing", {"11"}}, // anything from ")" on is dropped
        {"inc( Counter )", {"counter"}},
        {"givecash()", {""}},
        {"x(a,,b)", {"a", "", "b"}},
        {"x(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}},
    };
    for (const Case& c : cases) {
        const ScriptArgs args = script::Tokenize(c.line);
        // Only the first count entries of values are filled for this line.
        std::vector<std::string> got(args.values.begin(), args.values.begin() + args.count);
        EXPECT_EQ(got, c.args) << c.line;
    }
    // Number(1, 42) gives the default because "seven" is not a number; Number(2) reads the sign,
    // giving -3.
    ScriptArgs args = script::Tokenize("x(7, seven, -3)");
    EXPECT_EQ(args.Number(0), 7);
    EXPECT_EQ(args.Number(1, 42), 42);
    EXPECT_EQ(args.Number(2), -3);
    EXPECT_EQ(args.Number(9, 1), 1) << "missing argument takes the default";
}

TEST_F(Script, HeaderKeysFillTheLevelInfoAndSetVariables) {
    info_.left = "old-left";
    info_.music = "keep";
    // The quotes around town1 are dropped, and the ";" comment after town is cut before the value
    // is read.
    Run("map = \"town1\"\n"
        "music = town ; the town piece\n"
        "tileset = outdoor\n"
        "right = east\n"
        "randomsound = true\n");
    EXPECT_EQ(info_.map, "town1");
    EXPECT_EQ(info_.music, "town");
    EXPECT_EQ(info_.tileset, "outdoor");
    EXPECT_EQ(info_.right, "east");
    // left was "old-left" before the run and no line set it.
    EXPECT_EQ(info_.left, "") << "neighbours are cleared by every run";
    EXPECT_TRUE(game().RandomSound);
    ASSERT_NE(Var("map"), nullptr);
    EXPECT_EQ(Var("map")->text, "town1") << "a quoted header value is also a variable";

    // Another run keeps the other fields and clears the random-sound flag.
    Run("up = north\n");
    EXPECT_EQ(info_.map, "town1");
    EXPECT_EQ(info_.up, "north");
    EXPECT_EQ(info_.right, "");
    EXPECT_FALSE(game().RandomSound);
}

TEST_F(Script, CatalogueKeysLoadOnlyOnChange) {
    // Loads happen on a change only: shop1 twice loads once, cave twice then woods loads cave and
    // woods.
    Run("itemlist = shop1\nitemlist = shop1\nmonsterlist = cave\nmonsterlist = cave\nmonsterlist = woods\n");
    EXPECT_EQ(services_->calls,
              (std::vector<std::string>{"itemlist shop1", "monsterlist cave", "monsterlist woods"}));
    // A level change with the script flag always loads the whole catalogue.
    services_->calls.clear();
    // With scriptFlag set, the itemlist value is replaced by "allresources" and loaded whatever
    // the line names.
    info_.scriptFlag = 1;
    Run("itemlist = shop1\n");
    EXPECT_EQ(info_.itemlist, "allresources");
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"itemlist allresources"}));
}

TEST_F(Script, IncAndAssignments) {
    Run("i = 4\nb = true\ns = \"x\"\nother = 7\ncopy = other\n"
        "inc(i)\ninc(b)\ninc(s)\ninc(nothing)\n");
    EXPECT_EQ(Int("i"), 5);
    EXPECT_FALSE(Var("b")->boolean);
    EXPECT_EQ(Var("s")->text, "x");
    EXPECT_EQ(Var("nothing"), nullptr);
    EXPECT_EQ(Int("copy"), 7) << "a value naming a variable takes its value";
    // The same variable list is reused, so b starts false from the first run and inc flips it back
    // to true.
    Run("inc(b)\ni = \"now text\"\n");
    EXPECT_TRUE(Var("b")->boolean);
    EXPECT_EQ(Var("i")->kind, VarKind::String) << "a new kind replaces the old";
}

TEST_F(Script, MalformedLinesAreIgnored) {
    // Lines with no name, no value, no arguments, an unknown warp kind, a non-numeric id or stray
    // brackets and quotes are each skipped, and the lines after them still run.
    Run("ok = 1\n= 5\nx = \ncreateobj\ncreatewarp(nowhere, 1, 2)\nkillobj(abc)\n(((\n\"\n"
        "createobj(warp\nlater = 2\n");
    EXPECT_EQ(Int("ok"), 1);
    EXPECT_EQ(Int("later"), 2);
    EXPECT_EQ(Var("x"), nullptr);
    // The unterminated warp still makes a field with default numbers; nothing else was created.
    EXPECT_LE(objects_.PendingCount(), 1u);
}

TEST_F(Script, MissingScriptGivesNothing) {
    info_.down = "south";
    info_.map = "m";
    // No file named nosuch.lvl was written into the data directory.
    RunLevelScript(game(), "nosuch.lvl", info_, variables_, objects_);
    EXPECT_TRUE(variables_.Empty());
    EXPECT_EQ(objects_.PendingCount(), 0u);
    // The map is kept, while the neighbour down is cleared even with no file to read.
    EXPECT_EQ(info_.map, "m");
    EXPECT_EQ(info_.down, "");
}

TEST_F(Script, KillObjTakesOnlyAcceptedIds) {
    for (uint16_t id : {11, 13, 99, 109, 110}) objects_.AddTail(std::make_unique<tobj>())->id = id;
    // Six requests against five ids: 12 matches no object, and 13 and 109 are not removed though
    // present.
    Run("killobj(13)\nkillobj(109)\nkillobj(12)\nkillobj(11)\nkillobj(110)\nkillobj(99)\n");
    // killobj only marks; the objects go when the kill list is processed.
    objects_.ProcessKills();
    std::vector<uint16_t> left;
    objects_.ForEach([&](const tobj& object) { left.push_back(object.id); });
    EXPECT_EQ(left, (std::vector<uint16_t>{13, 109}));
}

TEST_F(Script, CreateObjKindsAreQueuedAndLevelBound) {
    Run("createobj(warp, Cave2, 10, 20, 50, 60, 100, 200, x, 7)\n"
        "createobj(conditionwarp, cave3, 0, 0, 32, 32, 5, 6, door = true, 3)\n"
        "createobj(talk, 1, 2, 33, 44, \"Hello, there\", bye, 9, third)\n"
        "createobj(person, oldman, 300, 400, said = true, oldman, 2)\n"
        "createobj(item, 1, 2, 3, 4)\n"
        "createobj(loot, sword, 64, 96, a, b, 1)\n"
        "createperson(foe, rat, 1, 2, 0, a, b, 3, 4, true)\n"
        "createobj(foe, ghost, 1, 2)\n");
    // Script objects wait in the pending queue until FlushPending.
    EXPECT_EQ(objects_.Count(), 0u) << "nothing appears before the level is installed";
    objects_.FlushPending();
    std::vector<const tobj*> made;
    objects_.ForEach([&](const tobj& object) { made.push_back(&object); });
    // Eight lines give six objects: createobj(item, 1, 2, 3, 4) makes no call and no object, and
    // ghost is refused by both CreateItem and CreateMonster.
    ASSERT_EQ(made.size(), 6u);
    for (const tobj* object : made) EXPECT_EQ(object->LevelBound, 1);

    // From corners (10, 20) and (50, 60) the field's centre x is (10 + 50) / 2 = 30 and its width
    // 50 - 10 = 40; the level name is lower-cased to cave2, and the ninth argument "x" is replaced
    // by fixed script text.
    const auto* warp = dynamic_cast<const tWarpField*>(made[0]);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->id, 11);
    EXPECT_EQ(warp->text, "cave2");
    EXPECT_EQ(warp->script, "input read level script");
    EXPECT_EQ(warp->arrivalX, 100);
    EXPECT_EQ(warp->arrivalY, 200);
    EXPECT_EQ(warp->warpNumber, 7);
    EXPECT_EQ(warp->x, 30);
    EXPECT_EQ(warp->width, 40);

    const auto* conditional = dynamic_cast<const tConditionWarpField*>(made[1]);
    ASSERT_NE(conditional, nullptr);
    EXPECT_EQ(conditional->id, 14);
    EXPECT_EQ(conditional->condition, "door = true");
    EXPECT_EQ(conditional->warpNumber, 3);

    const auto* talk = dynamic_cast<const tConditionTalk*>(made[2]);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->id, 15);
    EXPECT_EQ(talk->textA, "hello, there");
    EXPECT_EQ(talk->textB, "bye");
    EXPECT_EQ(talk->textC, "third");
    EXPECT_EQ(talk->talkNumber, 9);

    const auto* person = dynamic_cast<const tPerson*>(made[3]);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->id, 13);
    EXPECT_EQ(person->x, 300);
    EXPECT_EQ(person->spriteSet, "oldman");
    EXPECT_EQ(person->script, "said = true");
    EXPECT_EQ(person->talkFile, "oldman");
    EXPECT_EQ(person->talkNumber, 2);

    // The sword from CreateItem, with x 64 from argument 2 of the loot line.
    EXPECT_EQ(made[4]->id, 40) << "the catalogue item";
    EXPECT_EQ(made[4]->x, 64);
    EXPECT_EQ(made[5]->id, 3) << "the monster";
    // For foe and person objects CreateItem is asked first and CreateMonster only after it
    // refuses: sword stops at the item, rat and ghost go on to the monster call.
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"item sword", "item rat", "monster rat person",
                                                          "item ghost", "monster ghost"}));
}

TEST_F(Script, WarpActionsMakeFieldsWithTheirIds) {
    struct Case {
        const char* line;
        uint16_t id;
        const char* text;
        const char* script;
        int32_t number, arrivalX, left;
    };
    // transition and transitional share id 11. useitem, autoopen, openwith and callending take no
    // level name, so the rectangle starts at argument 1: useitem's 20..30 gives centre 25 and
    // width 10, so its left edge is 25 - 10 / 2 = 20.
    const Case cases[] = {
        {"createwarp(transition, lvl, 0, 0, 10, 10, 5, 6, x, 4)", 11, "lvl", " input read level script", 4, 5,
         0},
        {"createwarp(transitional, lvl, 0, 0, 10, 10, 5, 6, x, 4)", 11, "lvl", " input read level script", 4,
         5, 0},
        {"createwarp(teleport, lvl, 0, 0, 10, 10, 5, 6, x, 4)", 99, "lvl", " input read level script", 4, 5,
         0},
        {"createwarp(hurt, ouch, 0, 0, 10, 10, 5, 6, scr, 4)", 101, "ouch", "scr", 4, 5, 0},
        {"createwarp(readlevel, t, 0, 0, 10, 10, 5, 6, scr, 4)", 102, "t", "scr", 4, 5, 0},
        {"createwarp(heal, t, 0, 0, 10, 10, 5, 6, scr, 4)", 103, "t", "scr", 4, 5, 0},
        {"createwarp(playflic, t, 0, 0, 10, 10, 5, 6, scr, 4)", 104, "t", "scr", 4, 5, 0},
        {"createwarp(useitem, 20, 0, 30, 10, 5, 6, key, x, 4)", 106, "key", " ", 4, 5, 20},
        {"createwarp(autoopen, 20, 0, 30, 10, 5, 6, key, x, 4)", 107, "key", " ", 4, 5, 20},
        {"createwarp(openwith, 20, 0, 30, 10, 5, 6, 12)", 108, "12", " ", 12, 5, 20},
        {"createwarp(spacewarp, t, 0, 0, 10, 10, 5, 6, scr, 4)", 109, "t", "scr", 4, 5, 0},
        {"createwarp(displaytext, t, 0, 0, 10, 10, 5, 6, scr, 4)", 110, "t", "scr", 4, 5, 0},
        {"createwarp(display, t, 0, 0, 10, 10, 5, 6, scr, 4)", 111, "t", "scr", 4, 5, 0},
        {"createwarp(readlevelspace, t, 0, 0, 10, 10, 5, 6, scr, 4)", 112, "t", "scr", 4, 5, 0},
        {"createwarp(callending, 20, 0, 30, 10, 5, 6, 9)", 113, "9", " ", 9, 5, 20},
    };
    for (const Case& c : cases) {
        tobjlist objects;
        RunLevelScriptText(game(), c.line, "t.lvl", info_, variables_, objects);
        objects.FlushPending();
        const auto* warp = dynamic_cast<const tWarpField*>(objects.First());
        ASSERT_NE(warp, nullptr) << c.line;
        EXPECT_EQ(warp->id, c.id) << c.line;
        EXPECT_EQ(warp->text, c.text) << c.line;
        EXPECT_EQ(warp->script, c.script) << c.line;
        EXPECT_EQ(warp->warpNumber, c.number) << c.line;
        EXPECT_EQ(warp->arrivalX, c.arrivalX) << c.line;
        // The left edge is worked back from the stored centre and half the width.
        EXPECT_EQ(warp->x - warp->width / 2, c.left) << c.line;
        // The table of createwarp and the touches name the same ids: every field a script makes acts.
        EXPECT_TRUE(tWarpField::Touchable(warp->id)) << c.line;
    }
}

TEST_F(Script, ServiceCommandsReachTheSeamWithTheirArguments) {
    // givecash() takes a default of 1; intown(maybe) makes no call; displaytypetext keeps its case
    // and comma; createtalk and createboss make no call; monsterpopup asks the item service first.
    Run("addhealth(5)\naddexp(12)\ngivecash()\ngivecash(30)\nintown(TRUE)\nintown(maybe)\nintown(false)\n"
        "giveitem(Potion, 3)\nloseitem(2)\ndisplaytypetext(Hello, World)\ndisplaybook(tome)\n"
        "displaybook(tome, 4, 7, 8)\ncreatetalk(anything)\nexecutebuysell()\n"
        "monsterpopup(foe, rat, 1, 2)\nitempopup(loot, sword, 3, 4)\ncreateboss()\n");
    EXPECT_EQ(
        services_->calls,
        (std::vector<std::string>{"addhealth 5", "addexp 12", "givecash 1", "givecash 30", "intown true",
                                  "intown false", "giveitem potion 3", "loseitem 2", "typetext Hello, World",
                                  "book tome 1 0 0 1 1 1 1", "book tome 4 7 8 1 1 1 1", "shop",
                                  "itempopup rat", "monsterpopup rat", "itempopup sword"}));
    // Popups are in the list at once.
    EXPECT_EQ(objects_.Count(), 2u);
    // Popups skip the pending queue, unlike createobj.
    EXPECT_EQ(objects_.PendingCount(), 0u);
}

TEST_F(Script, IfHaveItemRunsTheReadLevelScriptOnlyWhenEveryItemIsHeld) {
    // With only a script name and no items, HasItems is never asked and nothing runs.
    Run("ifhaveitem(bonus)\n");
    EXPECT_TRUE(services_->calls.empty()) << "no items listed: nothing asked";
    EXPECT_EQ(Var("gotbonus"), nullptr);

    services_->holdsItems = false;
    // The items stop at the empty argument, so 12 is never asked for: "hasitems 4 9".
    Run("ifhaveitem(bonus, 4, 9, , 12)\n");
    EXPECT_EQ(services_->calls, (std::vector<std::string>{"hasitems 4 9"}));
    EXPECT_EQ(Var("gotbonus"), nullptr);

    services_->holdsItems = true;
    // Holding every item runs bonus.readlevel, whose one line sets gotbonus.
    Run("ifhaveitem(bonus, 4)\n");
    ASSERT_NE(Var("gotbonus"), nullptr);
    EXPECT_TRUE(Var("gotbonus")->boolean);
}

TEST_F(Script, PlayWavGoesToTheSoundList) {
    // The name is lower-cased and given ".wav", which matches the door.wav the fixture wrote.
    Run("playwav(Door)\n");
    const auto played = game().SoundList->LastPlayed(1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "door.wav");
}

TEST_F(Script, DefaultServicesWriteOneLinePerCommand) {
    // The default services write a log line per command, counted below against the lines logged
    // before the run.
    game().Services = std::make_unique<ScriptServices>();
    const size_t before = game_->LogLines().size();
    Run("addhealth(5)\ngiveitem(potion, 1)\nexecutebuysell()\n");
    ASSERT_EQ(game_->LogLines().size(), before + 3);
    EXPECT_TRUE(game_->Logged("addhealth"));
    EXPECT_TRUE(game_->Logged("giveitem potion"));
    EXPECT_TRUE(game_->Logged("executebuysell"));
}

// The shop counter's script is the command alone on its line, with no brackets: it runs all the same.
TEST_F(Script, ACommandWithoutArgumentsRunsAloneOnItsLine) {
    game().Services = std::make_unique<ScriptServices>();
    const size_t before = game_->LogLines().size();
    // The second line is trimmed and its ";" comment cut, so it equals the first;
    // executebuysellnow does not match, since the word must end at the line's end, a space or "(".
    Run("executebuysell\n  executebuysell  ; to the shop\nexecutebuysellnow\n");
    ASSERT_EQ(game_->LogLines().size(), before + 2) << "the bare command twice, the longer word not at all";
    EXPECT_TRUE(game_->Logged("executebuysell"));
}

} // namespace
} // namespace kov
