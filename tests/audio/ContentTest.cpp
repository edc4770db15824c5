// The game's own sounds, music and films, built from content/ by the pipeline.
#include "SoundTestSupport.h"

#include "audio/SoundList.h"
#include "pipeline/FlicFilms.h"
#include "pipeline/MusicNotation.h"
#include "pipeline/SoundSynth.h"
#include "platform/headless/HeadlessAudio.h"
#include "render/Flc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Turns the file's bytes into a string unchanged, so line ends stay exactly as written.
std::string ReadText(const fs::path& path) {
    std::vector<uint8_t> bytes;
    writers::ReadFileBytes(path.string(), bytes);
    return {bytes.begin(), bytes.end()};
}

// Gathers the recipes of every .sfx file under content/sounds, keyed by entry name; a duplicate
// entry keeps whichever recipe was parsed last, in directory order.
std::map<std::string, pipeline::SoundRecipe> AllRecipes() {
    std::map<std::string, pipeline::SoundRecipe> recipes;
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "sounds"))
        if (entry.path().extension() == ".sfx")
            for (auto& r : pipeline::ParseSoundRecipes(ReadText(entry.path()), entry.path().string()))
                recipes[r.entry] = r;
    return recipes;
}

TEST(Content, EverySoundTheGameNamesIsBuiltAndAudible) {
    auto recipes = AllRecipes();
    std::vector<std::string> needed = {"TitleNoise.wav", "ost.wav",     "objpick.wav", "sword1.wav",
                                       "chargegun.wav",  "appear.wav",  "vleave.wav",  "aostwarp.wav",
                                       "aostfire.wav",   "aostlit.wav", "aosthit.wav", "hurt1.wav",
                                       "hurt2.wav",      "hurt3.wav",   "hurt4.wav",   "hurt5.wav"};
    // Splits rndsnd.txt on '\n' and drops empty lines; unlike LoadNames it does not trim '\r' or
    // spaces, so such a name would not match any recipe.
    std::string list = ReadText(fs::path(KOVRANT_CONTENT_DIR) / "sounds" / "rndsnd.txt");
    std::vector<std::string> ambient;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) ambient.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_GE(std::set<std::string>(ambient.begin(), ambient.end()).size(), 4u);
    // The ambient names join the fixed list, so each of them must have a recipe too.
    needed.insert(needed.end(), ambient.begin(), ambient.end());
    for (const auto& name : needed) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(recipes.count(name));
        const auto samples = pipeline::RenderSound(recipes[name]);
        // Sample count is length times rate, truncated: length 0.5 at rate 22050 gives 11025
        // samples.
        EXPECT_EQ(samples.size(), size_t(recipes[name].length * recipes[name].rate));
        float peak = 0;
        double energy = 0;
        // One pass keeps the largest absolute sample and the sum of squares.
        for (float s : samples) peak = std::max(peak, std::abs(s)), energy += double(s) * s;
        EXPECT_NEAR(peak, recipes[name].peak, 0.01);
        // RMS is the square root of the mean square; a lone click in an otherwise silent sound
        // keeps it near zero, so the 0.01 floor rejects that.
        EXPECT_GT(std::sqrt(energy / double(samples.size())), 0.01) << "not just a click";
        // What the game will load: a WAV the sound list accepts.
        WaveData wave;
        std::string why;
        const auto bytes = writers::WriteWavMono16(samples, recipes[name].rate);
        EXPECT_EQ(DecodeWave(bytes, wave, why), WaveResult::Ok) << why;
    }
}

// Each malformed recipe must throw a runtime_error whose message holds the file name followed by
// the line of the fault, such as "bad.sfx:2:".
TEST(Content, SoundRecipeMistakesNameTheLine) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"voice sine\n", ":1:"},
        {"sound a.wav\nvoice buzz\n", ":2:"},
        {"sound a.wav\nvoice sine\n  freq 100 ->\n", ":3:"},
        {"sound a.wav\n  amp 3\n", ":2:"},
        {"sound a.wav\nvoice noise\n  colour red\n", ":3:"},
    };
    for (const auto& c : cases) {
        try {
            pipeline::ParseSoundRecipes(c.text, "bad.sfx");
            // Reached only when parsing did not throw, which fails the case.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("bad.sfx") + c.line), std::string::npos)
                << error.what();
        }
    }
}

// Notes of a piece: (tick, channel, key) of every note-on, and the programs chosen per channel.
struct Notes {
    std::vector<std::tuple<uint32_t, int, int>> on;
    std::map<int, int> programs;
};
// Reads raw MIDI bytes: status 0x9n with a non-zero velocity is a note-on on channel n (velocity 0
// counts as a note-off in MIDI), and 0xCn is a program change, the last one per channel winning.
Notes Collect(const pipeline::MusicPiece& piece) {
    Notes notes;
    for (const auto& track : piece.tracks)
        for (const auto& e : track.events) {
            if ((e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0)
                notes.on.emplace_back(e.tick, e.bytes[0] & 15, e.bytes[1]);
            if ((e.bytes[0] & 0xF0) == 0xC0) notes.programs[e.bytes[0] & 15] = e.bytes[1];
        }
    return notes;
}

TEST(Content, EveryPieceIsLongEnoughWithMelodyBassAndDrums) {
    std::set<std::string> built;
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "music")) {
        if (entry.path().extension() != ".mml") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto piece = pipeline::ParseMusic(ReadText(entry.path()), entry.path().string());
        built.insert(piece.file);
        const auto bytes = pipeline::WriteMusic(piece);
        // At least thirty seconds of playing time, measured from the written MIDI bytes.
        EXPECT_GE(platform::MidiDurationMs(bytes), 30000);
        const Notes notes = Collect(piece);
        std::set<int> channels;
        for (const auto& [tick, channel, key] : notes.on) channels.insert(channel);
        // Channel 10 in MIDI numbering is index 9 in the status byte.
        EXPECT_TRUE(channels.count(9)) << "drums on channel 10";
        EXPECT_GE(channels.size(), 3u) << "melody, bass and drums at least";
        EXPECT_GE(notes.programs.size(), 2u);
        EXPECT_FALSE(notes.programs.count(9)) << "no program change on the drum channel";
    }
    // Every piece the game loads must be built by some .mml file; extra pieces are allowed.
    for (const char* name : {"town.mid", "kest1.mid", "win.mid", "die.mid", "village.mid", "fields.mid",
                             "caves.mid", "boss.mid"})
        EXPECT_TRUE(built.count(name)) << name;
}

TEST(Content, EveryPieceStaysWithinTheLoudnessTheMixWasMeasuredAt) {
    int pieces = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "music")) {
        if (entry.path().extension() != ".mml") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto piece = pipeline::ParseMusic(ReadText(entry.path()), entry.path().string());
        ++pieces;
        for (const auto& track : piece.tracks)
            for (const auto& e : track.events) {
                // Byte 2 of a note-on is its velocity; controller 7 is channel volume, whose value
                // is in byte 2.
                if ((e.bytes[0] & 0xF0) == 0x90) {
                    EXPECT_LE(e.bytes[2], pipeline::kLoudestVelocity);
                }
                if ((e.bytes[0] & 0xF0) == 0xB0 && e.bytes[1] == 7) {
                    EXPECT_LE(e.bytes[2], pipeline::kLoudestTrackVolume);
                }
            }
    }
    // Exactly eight pieces, the same count as the names the previous test requires.
    EXPECT_EQ(pieces, 8);
    // Louder notes or tracks stop the build, naming the line.
    const struct {
        const char* text;
        const char* says;
    } loud[] = {{"file x.mid\ntrack A\nv111 c4", "x.mml:2"}, {"file x.mid\ntrack A volume 116\nc4", "x.mml:2"}};
    for (const auto& c : loud) {
        try {
            pipeline::ParseMusic(c.text, "x.mml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("louder than the mix allows"), std::string::npos) << e.what();
        }
    }
    // At the limits a piece still builds.
    EXPECT_NO_THROW(pipeline::ParseMusic("file x.mid\ntrack A volume 115\nv110 c4", "x.mml"));
}

TEST(Content, NoteNotationMeansWhatItSays) {
    constexpr uint32_t q = pipeline::kTicksPerQuarter;
    // In each case the notes follow "o4" (c in octave 4 is key 60); a number after a note is its
    // length, 4 a quarter (q), 8 an eighth; l8 sets the default length; +, - and # shift a
    // semitone, so d- equals c+ at 61 and e# is 65; > and < change octave; [..]3 repeats, nested
    // repeats expanding inside out; {..}2 sounds its notes together for a half, and the < inside
    // it does not reach the following c; a dot adds half the length and & ties, so c2. c4 & c4
    // gives notes at 0 and 3q.
    struct Case {
        const char* notes;
        std::vector<std::tuple<uint32_t, int, int>> on; // tick, channel, key
        uint32_t end;
    } cases[] = {
        {"o4 c4 d8 e8", {{0, 0, 60}, {q, 0, 62}, {q * 3 / 2, 0, 64}}, 2 * q},
        {"o4 l8 c+ d- e#", {{0, 0, 61}, {q / 2, 0, 61}, {q, 0, 65}}, 3 * q / 2},
        {"o3 b > c < b", {{0, 0, 59}, {q, 0, 60}, {2 * q, 0, 59}}, 3 * q},
        {"o4 [c r]3", {{0, 0, 60}, {2 * q, 0, 60}, {4 * q, 0, 60}}, 6 * q},
        {"o4 [c [d]2]2",
         {{0, 0, 60}, {q, 0, 62}, {2 * q, 0, 62}, {3 * q, 0, 60}, {4 * q, 0, 62}, {5 * q, 0, 62}},
         6 * q},
        {"o4 {c e <g}2 c", {{0, 0, 60}, {0, 0, 64}, {0, 0, 55}, {2 * q, 0, 60}}, 3 * q},
        {"o4 c2. c4 & c4 d", {{0, 0, 60}, {3 * q / 2 * 2, 0, 60}, {5 * q, 0, 62}}, 6 * q},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        const auto piece =
            pipeline::ParseMusic(std::string("file t.mid\ntrack T program 1\n") + c.notes, "t.mml");
        auto notes = Collect(piece).on;
        auto expected = c.on;
        // Sorting both lists lets notes struck on the same tick, as in a chord, match in any
        // order.
        std::sort(notes.begin(), notes.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(notes, expected);
        // endTick is where the last note or rest ends, e.g. 2q for c4 d8 e8.
        EXPECT_EQ(piece.endTick, c.end);
    }
    // Drum letters are General MIDI percussion on channel 10.
    const auto drums = pipeline::ParseMusic("file d.mid\ntrack D drums\nk8 s8 h8 o8 x4", "d.mml");
    // k, s, h, o and x become the General MIDI kick, snare, closed hi-hat, open hi-hat and crash
    // keys 36, 38, 42, 46 and 49, one eighth apart.
    const std::vector<std::tuple<uint32_t, int, int>> kit = {
        {0, 9, 36}, {q / 2, 9, 38}, {q, 9, 42}, {3 * q / 2, 9, 46}, {2 * q, 9, 49}};
    EXPECT_EQ(Collect(drums).on, kit);

    // Each text must throw; among them are an unclosed bracket, an unknown note letter, a missing
    // file line and an unknown drum letter.
    for (const char* bad :
         {"file x.mid\ntrack A\nc4 [d", "file x.mid\ntrack A\nc7", "file x.mid\ntrack A\nc4 z",
          "file x.mid\ntrack A\nc4\ntrack B\nc2", "track A\nc4", "file x.mid\ntrack D drums\nq4"}) {
        EXPECT_THROW(pipeline::ParseMusic(bad, "x.mml"), std::runtime_error) << bad;
    }
}

TEST(Content, FilmsPlayAndLoopInTheGamesPlayer) {
    const auto films = pipeline::PaintFilms();
    std::set<std::string> names;
    for (const auto& [name, bytes] : films) {
        SCOPED_TRACE(name);
        names.insert(name);
        auto flc = tflc8to16::FromBytes(bytes, name, false);
        ASSERT_TRUE(flc);
        EXPECT_EQ(flc->Header().width, 320);
        EXPECT_EQ(flc->Header().height, 200);
        EXPECT_GE(flc->FrameCount(), 20);
        EXPECT_LE(flc->FrameCount(), 40);
        std::vector<std::vector<uint16_t>> pass;
        for (int f = 0; f < flc->FrameCount(); ++f) {
            flc->DecodeNext();
            pass.push_back(flc->Frame().Surface->pixels);
        }
        // After the last frame the next DecodeNext is the ring frame, which must show frame 1
        // again, and the one after that frame 2.
        EXPECT_NE(pass.front(), pass.back()) << "something moves";
        flc->DecodeNext(); // ring frame
        EXPECT_EQ(flc->Frame().Surface->pixels, pass.front());
        flc->DecodeNext();
        EXPECT_EQ(flc->Frame().Surface->pixels, pass[1]);
    }
    EXPECT_EQ(names, (std::set<std::string>{"intro.flc", "portal.flc", "ostmaril.flc"}));
}

TEST(Content, ThePaintedFilmsAreShadedPicturesThatMoveInEveryFrame) {
    for (const auto& [name, bytes] : pipeline::PaintFilms()) {
        if (name != "portal.flc" && name != "ostmaril.flc") continue;
        SCOPED_TRACE(name);
        auto flc = tflc8to16::FromBytes(bytes, name, false);
        ASSERT_TRUE(flc);
        std::vector<uint16_t> previous;
        for (int f = 0; f < flc->FrameCount(); ++f) {
            flc->DecodeNext();
            const auto& pixels = flc->Frame().Surface->pixels;
            if (f > 0) {
                EXPECT_NE(pixels, previous) << "frame " << f << " moves";
            }
            previous = pixels;
            // The portal's last eight frames swell into white light: fewer colours there by design.
            if (name == "portal.flc" && f >= flc->FrameCount() - 8) continue;
            // Painted light and texture, not a few flat colours: many colours, and neighbouring pixels that
            // differ only a little (gradients) far more often than they jump.
            const std::set<uint16_t> colours(pixels.begin(), pixels.end());
            // At least 48 distinct 16-bit colours in every frame that is checked.
            EXPECT_GE(colours.size(), 48u) << "frame " << f;
            int small = 0, same = 0;
            for (size_t i = 1; i < pixels.size(); ++i) {
                if (pixels[i] == pixels[i - 1]) {
                    ++same;
                    continue;
                }
                const int a = pixels[i], b = pixels[i - 1];
                // Pixels are RGB565: red is the top 5 bits, green the middle 6, blue the low 5;
                // 0x0841 and 0x0862 differ by 0 red, 1 green and 1 blue, a small step.
                const int dr = std::abs((a >> 11) - (b >> 11)), dg = std::abs(((a >> 5) & 63) - ((b >> 5) & 63)),
                          db = std::abs((a & 31) - (b & 31));
                if (dr <= 3 && dg <= 6 && db <= 3) ++small;
            }
            // Equal neighbours count toward neither total; more than a tenth of all pixels must be
            // small non-zero steps.
            EXPECT_GT(small, int(pixels.size()) / 10) << "frame " << f << ": shading and texture";
        }
    }
}

} // namespace
} // namespace kov
