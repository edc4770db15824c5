// Talking in the real game: the elder's words in the reader, a script's typed text, a sign in the status
// box; each closes with a key, and play goes on afterwards.
#include "actors/Player.h"
#include "gui/TextDisplays.h"
#include "shell/StateDump.h"
#include "support/GameHarness.h"
#include "support/Process.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Entry n of a talk source in content/talk, read straight from the source file.
std::string TalkSource(const std::string& name, int entry) {
    std::ifstream in(std::string(KOVRANT_CONTENT_DIR) + "/talk/" + name + ".talk");
    std::string line;
    for (int i = 0; i <= entry && std::getline(in, line); ++i) {
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The picture and the dump as the display showed them at one moment of its life.
struct Snapshot {
    std::string dump;
    std::vector<uint16_t> pixels;
    bool taken() const { return !dump.empty(); }
};

class InGame {
public:
    InGame(const std::string& level, int32_t x, int32_t y, const std::string& script)
        : harness(script, StartAt(level, x, y)) {}

    static Options StartAt(const std::string& level, int32_t x, int32_t y) {
        Options options;
        options.level = level;
        options.atX = x;
        options.atY = y;
        return options;
    }

    // Takes a snapshot on the first frame a display presents after atMs. A display still open after a
    // virtual minute ends the run, so a test fails rather than waits for ever.
    void SnapshotAt(uint32_t atMs) {
        harness.game().Displays->OnFrame = [this, atMs](const TextDisplays&) {
            if (!snapshot.taken() && harness.Elapsed() >= atMs) {
                snapshot.dump = StateDumpJson(harness.game());
                snapshot.pixels = harness.game().BackSprite.Surface->pixels;
            }
            if (harness.Elapsed() > 60000) harness.game().QuitRequested = true;
        };
    }
    tPlayer* Hero() { return FindHero(harness.game()); }
    std::string Dump() { return StateDumpJson(harness.game()); }
    uint16_t At(int x, int y) const { return snapshot.pixels[size_t(y * 640 + x)]; }

    test::GameHarness harness;
    Snapshot snapshot;
};

// Counts pixels of the text box's text band that differ from the box itself.
int TextPixelsInBox(const InGame& run, const TSprite& box, int bandTop, int bandHeight) {
    const int boxX = 320 - box.Width / 2, boxY = 480 - box.Height;
    int inked = 0;
    for (int y = boxY + bandTop; y < boxY + bandTop + bandHeight; ++y)
        for (int x = boxX + 20; x < boxX + box.Width - 20; ++x) inked += run.At(x, y) != box.Surface->At(x - boxX, y - boxY);
    return inked;
}

TEST(TalkInGame, TheEldersWordsOpenInTheReaderAndSpaceClosesThem) {
    const std::string words = TalkSource("town", 4); // what he says to a new face
    ASSERT_FALSE(words.empty());
    // Up the road to the elder, Space: he talks. A second Space (after the first is let go), held as long
    // as a finger holds it, scrolls his last line in and closes the reader; then the hero walks back down.
    InGame run("town", 320, 400,
               "300 down UP\n1800 up UP\n2000 press SPACE\n4000 down SPACE\n4150 up SPACE\n5000 down DOWN\n"
               "5600 up DOWN\n");
    run.SnapshotAt(3000);
    run.harness.RunFor(4500);
    ASSERT_TRUE(run.snapshot.taken()) << "a display was open at 3 s";
    EXPECT_NE(run.snapshot.dump.find("\"display\":{\"kind\":\"scroll\",\"text\":" + JsonString(words) + "}"),
              std::string::npos)
        << run.snapshot.dump;
    const TSprite& box = run.harness.game().TextBoxImage;
    ASSERT_FALSE(box.Empty());
    const int boxX = 320 - box.Width / 2, boxY = 480 - box.Height;
    EXPECT_EQ(run.At(boxX + 2, boxY + 60), box.Surface->At(2, 60)) << "the box's left border at the bottom";
    EXPECT_EQ(run.At(boxX + box.Width - 3, boxY + 60), box.Surface->At(box.Width - 3, 60)) << "its right border";
    EXPECT_GT(TextPixelsInBox(run, box, 20, 19), 100) << "the first line of his words";
    EXPECT_GT(TextPixelsInBox(run, box, 39, 19), 100) << "the line after the forced break";

    EXPECT_NE(run.Dump().find("\"display\":null"), std::string::npos) << "closed by the second Space";
    EXPECT_NE(run.Dump().find("\"metelder\":true"), std::string::npos) << "his script ran";
    ASSERT_NE(run.Hero(), nullptr);
    const int32_t startY = run.Hero()->y;
    run.harness.RunFor(2500);
    EXPECT_GT(run.Hero()->y, startY + 40) << "the hero walks on after the talk";
    run.harness.RunFor(3000);
    EXPECT_NE(run.Dump().find("\"display\":null"), std::string::npos) << "the talk did not come back by itself";
    EXPECT_EQ(run.harness.Mode(), "PlayMode");
}

// The reader opens on the first line whatever keys brought the hero there: neither the Space that asked
// him nor a direction still held scrolls it; a Down pressed afterwards does. Watched for seconds.
TEST(TalkInGame, TheKeysThatOpenTheReaderDoNotScrollIt) {
    struct Case {
        const char* name;
        const char* script; // the talk opens soon after 2 s; Down is pressed again at 5 s, Enter at 7 s
    };
    const Case cases[] = {
        {"a Space tapped", "300 down UP\n1800 up UP\n2000 press SPACE\n"},
        {"a Space held for a second", "300 down UP\n1800 up UP\n2000 down SPACE\n3000 up SPACE\n"},
        {"Down held with the Space", "300 down UP\n1800 up UP\n1900 down DOWN\n2000 press SPACE\n3500 up DOWN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InGame run("town", 320, 400, std::string(c.script) + "5000 down DOWN\n5600 up DOWN\n7000 press ENTER\n");
        std::vector<std::pair<uint32_t, int>> offsets; // (time, scroll offset) of every reader frame
        run.harness.game().Displays->OnFrame = [&](const TextDisplays& d) {
            if (d.Kind() == TextDisplayKind::Scroll) offsets.emplace_back(run.harness.Elapsed(), d.ScrollOffset());
            if (run.harness.Elapsed() > 60000) run.harness.game().QuitRequested = true;
        };
        run.harness.RunFor(8000);
        ASSERT_FALSE(offsets.empty()) << "the elder never talked";
        ASSERT_LT(offsets.front().first, 3000u);
        int beforeDown = 0, afterDown = 0;
        for (const auto& [at, offset] : offsets) {
            int& most = at < 5000 ? beforeDown : afterDown;
            most = std::max(most, offset);
        }
        EXPECT_EQ(beforeDown, 0) << "scrolled before any key was pressed in the reader";
        EXPECT_GT(afterDown, 0) << "Down pressed in the reader scrolls it";
        EXPECT_EQ(run.harness.Mode(), "PlayMode");
        EXPECT_NE(run.Dump().find("\"display\":null"), std::string::npos) << "Enter closed the reader";
    }
}

// The typed text a display showed, taken from a state dump.
std::string DisplayedText(const std::string& dump) {
    const std::string key = "\"display\":{\"kind\":\"text\",\"text\":\"";
    const size_t at = dump.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return dump.substr(from, dump.find('"', from) - from);
}

std::string ContentFile(const std::string& path) {
    std::ifstream in(std::string(KOVRANT_CONTENT_DIR) + "/" + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TalkInGame, AScriptTypesItsTextsAndEnterEndsEach) {
    // Stepping onto the table's field runs its script, which types its texts one after the other; Enter
    // closes each once shown.
    InGame run("house1", 272, 180, "3000 press ENTER\n5000 press ENTER\n6000 down DOWN\n6400 up DOWN\n");
    run.SnapshotAt(2000);
    run.harness.RunFor(5500);
    ASSERT_TRUE(run.snapshot.taken());
    EXPECT_FALSE(run.harness.game().QuitRequested) << "every text was closed";
    const std::string shown = DisplayedText(run.snapshot.dump);
    ASSERT_FALSE(shown.empty()) << run.snapshot.dump;
    EXPECT_NE(ContentFile("levels/house1chest.readlevel").find("displaytypetext(" + shown + ")"), std::string::npos)
        << "one of the script's texts: " << shown;
    EXPECT_GT(TextPixelsInBox(run, run.harness.game().TextBoxImage, 20, 19), 100) << "typed into the box";
    EXPECT_NE(run.Dump().find("\"display\":null"), std::string::npos);
    ASSERT_NE(run.Hero(), nullptr);
    const int32_t startY = run.Hero()->y;
    run.harness.RunFor(3000);
    EXPECT_GT(run.Hero()->y, startY + 10) << "play goes on";
    EXPECT_NE(run.Dump().find("\"display\":null"), std::string::npos);
}

TEST(TalkInGame, ASignIsReadInTheStatusBoxWithinItsMargins) {
    InGame run("town", 496, 286, "500 press SPACE\n");
    run.harness.RunFor(1500);
    ASSERT_NE(run.Hero(), nullptr);
    const std::string& message = run.Hero()->stats.messageText;
    EXPECT_NE(message.find("north:"), std::string::npos) << message;
    const TSprite& box = run.Hero()->stats.images.boxImage;
    ASSERT_FALSE(box.Empty());
    // Text pixels inside the box (the picture differs from the box there), none on its frame or past it.
    int inside = 0, onFrame = 0;
    for (int y = 18; y < 18 + box.Height; ++y)
        for (int x = 155; x < 155 + box.Width; ++x) {
            const uint16_t own = box.Surface->At(x - 155, y - 18);
            if (!own || run.harness.Pixel(x, y) == own) continue;
            const bool frame = x < 158 || y < 21 || x >= 155 + box.Width - 3 || y >= 18 + box.Height - 3;
            (frame ? onFrame : inside) += 1;
        }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(onFrame, 0);
    // Two lines: ink in the lower half of the box too.
    int lowerLine = 0;
    for (int y = 18 + 19; y < 18 + 32; ++y)
        for (int x = 163; x < 155 + box.Width - 16; ++x) lowerLine += run.harness.Pixel(x, y) != box.Surface->At(x - 155, y - 18);
    EXPECT_GT(lowerLine, 20) << "the sign's text wraps onto a second line";
    // The message stays for its time, then goes.
    run.harness.RunFor(1500);
    EXPECT_EQ(run.Hero()->stats.messageText, message);
    EXPECT_TRUE(run.Hero()->stats.showMessage);
    EXPECT_EQ(run.harness.Mode(), "PlayMode");
}

// The real program: a run that ends inside a display dumps it and shows it in the screenshot.
TEST(TalkInGame, ARunEndingInsideTheReaderDumpsIt) {
    const fs::path dir = fs::temp_directory_path() / ("kovrant-talk-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.txt") << "500 press SPACE\n";
    const auto run = test::RunGame("--headless --play --level house1 --at 272 150 --run-ms 2500 --input " +
                                   (dir / "in.txt").string() + " --dump-state " + (dir / "s.json").string() +
                                   " --screenshot " + (dir / "s.png").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dir / "s.json");
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(dump.find("\"display\":{\"kind\":\"scroll\",\"text\":" + JsonString(TalkSource("house1", 0)) + "}"),
              std::string::npos)
        << dump;
    EXPECT_GT(fs::file_size(dir / "s.png"), 1000u);
    fs::remove_all(dir);
}

} // namespace
} // namespace kov
