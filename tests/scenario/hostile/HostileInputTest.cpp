// Hostile data away from a running game: number policy, the log's repeats, the object sort, variables
// saved and read back, input-script times, and films without a ring frame.
#include "ReproData.h"

#include "core/IntUtils.h"
#include "io/RecordFile.h"
#include "items/ItemCatalogue.h"
#include "platform/InputScript.h"
#include "render/Colour.h"
#include "render/Flc.h"
#include "script/VarList.h"
#include "world/Objects.h"
#include "world/Script.h"
#include "writers/FlcWriter.h"

#include <algorithm>
#include <random>

namespace kov {
namespace {

using test::LogCatcher;
using test::ReadRepro;

// ---- numbers

TEST(FileNumbers, ClampAndSaturatingAddTable) {
    // Each row pairs a 64-bit input with what ClampFileNumber must give: anything beyond
    // kFileNumberLimit in either direction is held at that limit, so INT32_MIN and INT64_MIN both
    // come out as -kFileNumberLimit and the range stays symmetric.
    struct Case {
        int64_t value;
        int32_t clamped;
    } clamps[] = {{0, 0},
                  {-5, -5},
                  {kFileNumberLimit, kFileNumberLimit},
                  {kFileNumberLimit + 1, kFileNumberLimit},
                  {-kFileNumberLimit - 1, -kFileNumberLimit},
                  {INT32_MAX, kFileNumberLimit},
                  {INT32_MIN, -kFileNumberLimit},
                  {INT64_MAX, kFileNumberLimit},
                  {INT64_MIN, -kFileNumberLimit}};
    // The input is streamed after the check so a failure names the row that broke.
    for (const auto& c : clamps) EXPECT_EQ(ClampFileNumber(c.value), c.clamped) << c.value;

    // SaturatingAdd sticks at the int32 bounds instead of wrapping: INT32_MAX + 1 stays INT32_MAX,
    // while INT32_MAX + INT32_MIN is exactly -1 because that sum never leaves the range.
    struct Sum {
        int32_t a, b, sum;
    } sums[] = {{1, 2, 3},           {INT32_MAX, 1, INT32_MAX},     {INT32_MIN, -1, INT32_MIN},
                {INT32_MAX, INT32_MIN, -1}, {INT32_MAX - 5, 3, INT32_MAX - 2}, {-7, 7, 0}};
    for (const auto& s : sums) EXPECT_EQ(SaturatingAdd(s.a, s.b), s.sum) << s.a << " + " << s.b;
}

// Number(0, -1) reads argument 0 with -1 as the fallback. Numbers that fit in 64 bits are clamped
// to the file limit, while text that cannot be read as a number, such as a trailing letter or more
// digits than 64 bits hold, yields the fallback.
TEST(FileNumbers, ScriptArgumentsAreHeldInRange) {
    struct Case {
        const char* line;
        int32_t number;
    } cases[] = {
        {"addexp(12)", 12},
        {"addexp(+12)", 12},
        {"addexp(2147483647)", kFileNumberLimit},
        {"addexp(-2147483648)", -kFileNumberLimit},
        {"addexp(99999999999)", kFileNumberLimit},
        {"addexp(99999999999999999999999)", -1}, // beyond 64 bits: no number, the fallback
        {"addexp(12x)", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(script::Tokenize(c.line).Number(0, -1), c.number) << c.line;
}

TEST(FileNumbers, AnItemFileSayingTheLowestAmmunitionIsHeldInRange) {
    // The reproducer item stores the lowest int32 as its ammunition. Reading it must clamp that to
    // -kFileNumberLimit instead of keeping INT32_MIN.
    const std::vector<uint8_t> bytes = ReadRepro("item-ammo-int32min.itm");
    ASSERT_FALSE(bytes.empty());
    tItemInformation item;
    ASSERT_TRUE(ReadItemFile(bytes.data(), bytes.size(), "item-ammo-int32min.itm", item));
    EXPECT_EQ(item.Ammo, -kFileNumberLimit);
    // Adding it to any store of ammunition, however often, stays a number.
    int32_t ammo = 0;
    // Three hundred additions of a large negative amount drive the total to the floor. The
    // expected INT32_MIN shows it saturates there instead of wrapping to a large positive count.
    for (int i = 0; i < 300; ++i) ammo = SaturatingAdd(ammo, item.Ammo);
    EXPECT_EQ(ammo, INT32_MIN);
}

// ---- the log

TEST(LogRepeats, ARepeatedLineIsWrittenOnceWithItsCount) {
    // LogCatcher asks for collapsed repeats. The first "same thing" is written, and the other
    // 99,999 become one summary line when a different line arrives. The second "something else" is
    // held back until FlushLog writes its "1 more time)" summary, making four lines in all.
    LogCatcher log;
    for (int i = 0; i < 100000; ++i) Log("same thing");
    Log("something else");
    Log("something else");
    FlushLog();
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "same thing");
    EXPECT_NE(log.lines[1].find("99999 more times"), std::string::npos) << log.lines[1];
    EXPECT_EQ(log.lines[2], "something else");
    EXPECT_NE(log.lines[3].find("1 more time)"), std::string::npos) << log.lines[3];
    // After a flush the same line is news again.
    Log("something else");
    EXPECT_EQ(log.lines.size(), 5u);
}

// Without the collapsing flag the sink gets all five identical lines. Resetting the sink
// afterwards matters, because the lambda refers to a local vector that dies when the test ends.
TEST(LogRepeats, ATestSinkThatAsksForEveryLineGetsEveryLine) {
    std::vector<std::string> lines;
    SetLogSink([&](const std::string& line) { lines.push_back(line); });
    for (int i = 0; i < 5; ++i) Log("refused");
    SetLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>(5, "refused"));
}

// ---- the object sort

struct Tagged : tobj {
    // y belongs to tobj, so it is set in the body instead of the initializer list. The tag records
    // the position in the original list.
    Tagged(int tag_, int32_t y_) : tag(tag_) { y = y_; }
    int tag;
};

// The drawing order the game has always used: each object, in list order, goes before the first one
// already placed whose y is greater or equal.
std::vector<int> ReferenceOrder(const std::vector<std::pair<int32_t, int>>& list) {
    // The output stays sorted, and each item is inserted before the first placed item with an
    // equal or larger y, so ties come out in reverse list order. For example, (5,0),(5,1),(3,2)
    // gives 2,1,0.
    std::vector<std::pair<int32_t, int>> out;
    for (const auto& item : list) {
        auto place = out.begin();
        while (place != out.end() && place->first < item.first) ++place;
        out.insert(place, item);
    }
    std::vector<int> tags;
    for (const auto& item : out) tags.push_back(item.second);
    return tags;
}

TEST(ObjectSort, KeepsTheInsertionOrderForEqualKeysOverManySteps) {
    // The fixed seed makes every round reproducible. The count can be 0, so empty lists are
    // covered too.
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        const int count = int(random() % 300);
        const int spread = 1 + int(random() % 20); // few distinct keys: many ties
        tobjlist list;
        std::vector<std::pair<int32_t, int>> model;
        for (int i = 0; i < count; ++i) {
            // The keys straddle zero, so negative y values are sorted as well. With spread 5, for
            // instance, y runs from -2 to 2.
            const int32_t y = int32_t(random() % spread) - spread / 2;
            list.AddTail(std::make_unique<Tagged>(i, y));
            model.push_back({y, i});
        }
        for (int step = 0; step < 3; ++step) {
            list.SortByY();
            const std::vector<int> expected = ReferenceOrder(model);
            std::vector<int> got;
            // The model is rebuilt from the order SortByY just produced. Each later step therefore
            // checks a re-sort of the list exactly as it now stands, ties included.
            model.clear();
            list.ForEach([&](const tobj& o) {
                got.push_back(static_cast<const Tagged&>(o).tag);
                model.push_back({o.y, static_cast<const Tagged&>(o).tag});
            });
            ASSERT_EQ(got, expected) << "round " << round << " step " << step;
        }
    }
}

// ---- variables saved and read back

std::vector<std::string> SavedLines(const tvarlist& list) {
    // SaveAll writes tagged records. Reading stops at the first tag that is not a string, or when
    // a string cannot be read, so only the leading run of strings counts as lines.
    std::vector<uint8_t> bytes;
    list.SaveAll(bytes);
    ByteReader in(bytes.data(), bytes.size());
    std::vector<std::string> lines;
    std::string line;
    while (ReadTag(in) == TagString && ReadString(in, line)) lines.push_back(line);
    return lines;
}

// Saves and reads back into a fresh list, as a saved game does.
void RoundTrip(const tvarlist& from, tvarlist& to) {
    // Every saved line must be accepted again by Assign. A refused line would otherwise surface
    // only as a lost variable.
    for (const std::string& line : SavedLines(from)) EXPECT_TRUE(to.Assign(line)) << line;
}

::testing::AssertionResult SameVariables(const tvarlist& a, const tvarlist& b) {
    // Each variable of a is looked up in b by name and compared on kind and value text. Counting
    // both sides also catches variables that exist only in b, and every mismatch is gathered into
    // one failure message.
    size_t count = 0;
    std::string problem;
    a.ForEach([&](const VarNode& node) {
        ++count;
        const VarNode* other = b.Find(node.name);
        if (!other) {
            problem += node.name + " lost; ";
        } else if (other->kind != node.kind || tvarlist::ValueText(*other) != tvarlist::ValueText(node)) {
            problem += node.name + " was " + tvarlist::ValueText(node) + ", reads back " +
                       tvarlist::ValueText(*other) + "; ";
        }
    });
    size_t otherCount = 0;
    b.ForEach([&](const VarNode&) { ++otherCount; });
    if (otherCount != count) problem += "count differs; ";
    return problem.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << problem;
}

TEST(VariableRoundTrip, TheReproducerKeepsEveryKindAndValue) {
    const std::vector<uint8_t> bytes = ReadRepro("varlist-roundtrip-true-false.txt");
    ASSERT_FALSE(bytes.empty());
    tvarlist original;
    std::string text(bytes.begin(), bytes.end());
    // The file is split on '\n'. A final line without a newline runs to the end of the text, and a
    // trailing newline adds no empty line because the loop stops once start reaches the size.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ASSERT_TRUE(original.Assign(text.substr(start, end - start)));
        start = end + 1;
    }
    // u must already be Boolean after loading, so the round trip below really tests whether a
    // Boolean keeps its kind.
    const VarNode* u = original.Find("u");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->kind, VarKind::Boolean);
    tvarlist loaded;
    RoundTrip(original, loaded);
    EXPECT_TRUE(SameVariables(original, loaded));
}

TEST(VariableRoundTrip, RandomSetsWithNamesLikeTheirValuesComeBackUnchanged) {
    // These names are Boolean words in several cases, plus short names. Because they also appear
    // as values, a value can read either as a literal or as a reference to another variable.
    const char* tricky[] = {"true", "false", "TRUE", "False", "x", "s", "u", "n1", "_", "abc_9"};
    const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        tvarlist original;
        const int count = 1 + int(random() % 30);
        for (int i = 0; i < count; ++i) {
            std::string name;
            if (random() % 2) {
                name = tricky[random() % std::size(tricky)];
            } else {
                // The first character is drawn from the first 53 letters (both cases and '_', no
                // digit). Later characters are drawn from all 63, which adds the digits.
                name = std::string(1, letters[random() % 53]);
                for (size_t n = random() % 8; n > 0; --n) name += letters[random() % 63];
            }
            VarRecord value;
            std::string valueText;
            switch (random() % 4) {
            case 0:
                valueText = random() % 2 ? "true" : "false";
                break;
            case 1:
                valueText = std::to_string(int32_t(random()));
                break;
            case 2:
                valueText = "\"";
                // Characters run over printable ASCII from space to '~', so quotes and backslashes
                // can land inside the quoted text.
                for (size_t n = random() % 12; n > 0; --n) valueText += char(' ' + random() % 95);
                valueText += "\"";
                break;
            default:
                valueText = tricky[random() % std::size(tricky)]; // a name: a literal or a reference
                break;
            }
            // Assign's result is ignored here. A refused line or a repeated name simply shapes the
            // set that the round trip must then preserve.
            original.Assign(name + " = " + valueText);
        }
        tvarlist loaded;
        RoundTrip(original, loaded);
        EXPECT_TRUE(SameVariables(original, loaded)) << "seed " << seed;
        // And once more: what was read back saves the same lines.
        EXPECT_EQ(SavedLines(loaded), SavedLines(original)) << "seed " << seed;
    }
}

// ---- input scripts

TEST(InputScriptTimes, ATimeWhoseEventsCannotBeWrittenBackIsRefusedWithFileAndLine) {
    const std::string repro = std::string(KOVRANT_REPRO_DIR) + "/input-press-at-max-time.txt";
    platform::InputScript script;
    std::string error;
    EXPECT_FALSE(platform::LoadInputScript(repro, script, error));
    EXPECT_NE(error.find("input-press-at-max-time.txt:1:"), std::string::npos) << error;

    const uint32_t last = platform::ScriptMaxMs;
    // press and click also schedule a release ScriptReleaseDelayMs later, so the latest allowed
    // start is the maximum minus that delay. One millisecond more would put the release past
    // ScriptMaxMs.
    const uint32_t lastPress = last - platform::ScriptReleaseDelayMs;
    struct Case {
        std::string line;
        bool accepted;
    } cases[] = {
        {std::to_string(last) + " down B", true},
        {std::to_string(last) + " up B", true},
        {std::to_string(last + 1) + " down B", false},
        {std::to_string(lastPress) + " press B", true},
        {std::to_string(lastPress + 1) + " press B", false},
        {std::to_string(lastPress) + " click 1 2", true},
        {std::to_string(lastPress + 1) + " click 1 2", false},
        {"4294967296 down B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool parsed = platform::ParseInputScript("0 down A\n" + c.line + "\n", "t.txt", script, error);
        EXPECT_EQ(parsed, c.accepted) << error;
        if (parsed) {
            // This includes the releases generated for press and click: no accepted event may land
            // after the maximum time.
            for (const platform::ScriptEvent& e : script.events) EXPECT_LE(e.ms, last);
        } else {
            EXPECT_NE(error.find("t.txt:2:"), std::string::npos) << error;
        }
    }
}

// ---- films without a ring frame

writers::Image8 FilmPicture(int w, int h, int t) {
    // The palette's second channel and the pixel pattern both shift with t. Frame 2 uses indices
    // 100 to 139 instead of 1 to 40, so successive frames differ and each delta has real changes
    // to encode.
    writers::Image8 image(w, h);
    for (int i = 0; i < 256; ++i) {
        image.palette[size_t(i) * 3] = uint8_t(i);
        image.palette[size_t(i) * 3 + 1] = uint8_t(255 - i + t * 9);
        image.palette[size_t(i) * 3 + 2] = uint8_t(i * 5);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = uint8_t((x / 3 + y / 2 + t * 5) % 40 + (t == 2 ? 100 : 1));
    return image;
}

TEST(FilmLoop, WithoutARingFrameTheSecondPassEqualsTheFirstFrameByFrame) {
    // The four combinations cover decoding from memory or from a file, with word or line deltas.
    // Frame 0 is always written whole.
    for (const bool inMemory : {false, true})
        for (const bool wordDelta : {false, true}) {
            SCOPED_TRACE(std::string(inMemory ? "memory" : "file") + (wordDelta ? " word" : " line"));
            const int frames = 4;
            writers::FlcWriter writer(48, 30);
            for (int t = 0; t < frames; ++t) writer.AddFrame(FilmPicture(48, 30, t), wordDelta && t > 0);
            auto flc = tflc8to16::FromBytes(writer.Finish(false), "noring.flc", inMemory);
            ASSERT_TRUE(flc);
            ASSERT_EQ(flc->FrameCount(), frames);
            std::vector<std::vector<uint16_t>> firstPass;
            for (int f = 0; f < frames; ++f) {
                flc->DecodeNext();
                // push_back copies the pixel vector, so the first pass stays fixed while later
                // decodes change the frame.
                firstPass.push_back(flc->Frame().Surface->pixels);
            }
            // If frames 1 and 2 were equal, the later comparisons could pass even when looping
            // showed the wrong frame.
            ASSERT_NE(firstPass[0], firstPass[1]);
            // Passes 2 and 3 need decoding to wrap after frame 4 back to FrameNumber 1. Every
            // frame must then equal its first-pass pixels, so the restart must not build frame 1
            // on top of what is left from frame 4.
            for (int pass = 2; pass <= 3; ++pass)
                for (int f = 0; f < frames; ++f) {
                    flc->DecodeNext();
                    EXPECT_EQ(flc->FrameNumber(), f + 1);
                    EXPECT_TRUE(flc->Frame().Surface->pixels == firstPass[size_t(f)])
                        << "pass " << pass << " frame " << f + 1;
                }
        }
}

} // namespace
} // namespace kov
