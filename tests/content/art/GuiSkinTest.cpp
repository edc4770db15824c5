// Checks the GUI skin in the built item archive: every piece has the frames and sizes the screens'
// description files rely on, shows what it should (opaque panels, a frame open inside, a cursor shaped
// like an arrow, three distinct button states, fonts with ink in fixed cells), and every picture a
// description file names is in the archive with enough frames.
#include "gui/Buttons.h"
#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "io/Stuff.h"
#include "platform/Log.h"
#include "render/Images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opens the archive once, on the first call, and keeps it in a function-local static. If Create
// returns null, every call records a failure and returns null, so callers must check before using
// it.
kov::tStuff* ItemArchive() {
    static std::unique_ptr<kov::tStuff> archive =
        kov::tStuff::Create(std::string(KOVRANT_DATA_DIR) + "/invstuff.stuff");
    EXPECT_NE(archive, nullptr) << "invstuff.stuff missing: build the kovrant_data target first";
    return archive.get();
}

// Loads at most 255 frames, one fewer than the buffer holds, and trims the vector to the count
// LoadVsp returns. A negative count, or a missing archive, gives an empty vector, so later size
// asserts fail instead of crashing.
std::vector<kov::TSprite> Frames(const std::string& entry) {
    std::vector<kov::TSprite> frames(256);
    kov::tStuff* archive = ItemArchive();
    if (!archive) return {};
    const int count = kov::LoadVsp(*archive, frames.data(), int(frames.size()) - 1, true, entry);
    frames.resize(size_t(std::max(count, 0)));
    return frames;
}

// Reads the raw 16-bit pixel word; throughout these tests a word of 0 means see-through.
uint16_t Word(const kov::TSprite& s, int x, int y) {
    return s.Surface->At(x, y);
}

// Counts the non-zero words, that is the pixels that are not see-through.
int OpaqueCount(const kov::TSprite& s) {
    int n = 0;
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) n += Word(s, x, y) != 0;
    return n;
}

// Pictures of different sizes never count as the same, even before any pixel is compared.
bool SamePixels(const kov::TSprite& a, const kov::TSprite& b) {
    if (a.Width != b.Width || a.Height != b.Height) return false;
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (Word(a, x, y) != Word(b, x, y)) return false;
    return true;
}

// One row of kPieces: an archive entry, the exact number of frames it must have, and the width and
// height every frame must share.
struct PieceCase {
    const char* entry;
    int frames, width, height;
};

// The sizes the description files lay out with (help.txt, YesNo.txt).
const PieceCase kPieces[] = {
    {"helppanel.vsp", 1, 600, 440},   {"yesnopanel.vsp", 1, 400, 112}, {"messagepanel.vsp", 1, 400, 80},
    {"listframe.vsp", 1, 320, 200},   {"btnyes.vsp", 3, 96, 28},       {"btnno.vsp", 3, 96, 28},
    {"btnok.vsp", 3, 96, 28},         {"btnnext.vsp", 3, 96, 28},      {"btnback.vsp", 3, 96, 28},
    {"btnclose.vsp", 3, 96, 28},      {"checkbox.vsp", 3, 20, 20},     {"arrowup.vsp", 3, 20, 20},
    {"arrowdown.vsp", 3, 20, 20},     {"hand.vsp", 4, 28, 18},         {"handgrey.vsp", 1, 28, 18},
    {"cursor.vsp", 1, 14, 22},        {"clickcursor.vsp", 1, 14, 22},  {"font8x16.vsp", 96, 8, 16},
    {"font8x16gold.vsp", 96, 8, 16},  {"titlefont.vsp", 96, 14, 24},
    // buysell.txt
    {"shoptray.vsp", 1, 200, 316},    {"shoptraylit.vsp", 1, 200, 316}, {"iconlit.vsp", 1, 32, 32},
    {"shopkeeperface.vsp", 1, 112, 112}, {"btnbuy.vsp", 3, 96, 28},   {"btnsell.vsp", 3, 96, 28},
};

// The frame count must match exactly, not just be enough, and every frame must be loaded and have
// the listed size.
TEST(GuiSkin, EveryPieceHasItsFramesAndSize) {
    for (const PieceCase& piece : kPieces) {
        SCOPED_TRACE(piece.entry);
        const auto frames = Frames(piece.entry);
        ASSERT_EQ(int(frames.size()), piece.frames);
        for (const auto& f : frames) {
            ASSERT_FALSE(f.Empty());
            EXPECT_EQ(f.Width, piece.width);
            EXPECT_EQ(f.Height, piece.height);
        }
    }
}

TEST(GuiSkin, PanelsAreOpaqueAndTheFrameIsOpenInside) {
    for (const char* entry : {"helppanel.vsp", "yesnopanel.vsp", "messagepanel.vsp"}) {
        const auto frames = Frames(entry);
        ASSERT_EQ(frames.size(), 1u) << entry;
        // A fully opaque panel has as many non-zero words as it has pixels.
        EXPECT_EQ(OpaqueCount(frames[0]), frames[0].Width * frames[0].Height) << entry;
    }
    const auto frame = Frames("listframe.vsp");
    ASSERT_EQ(frame.size(), 1u);
    // In the 320 by 200 list frame, (160,100) is the centre and (160,1) and (1,100) lie on the top
    // and left borders.
    EXPECT_EQ(Word(frame[0], 160, 100), 0) << "the middle shows what lies under the frame";
    EXPECT_NE(Word(frame[0], 160, 1), 0) << "the border is drawn";
    EXPECT_NE(Word(frame[0], 1, 100), 0);
}

// The shopkeeper's portrait: an opaque panel with his face in it, not an empty one; the lit frames are
// open inside, so the tray and the icon show through.
TEST(GuiSkin, ThePortraitShowsAFaceAndTheShopFramesAreOpen) {
    const auto face = Frames("shopkeeperface.vsp");
    const auto tray = Frames("shoptray.vsp");
    ASSERT_EQ(face.size(), 1u);
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_EQ(OpaqueCount(face[0]), face[0].Width * face[0].Height);
    std::set<uint16_t> colours;
    // Samples the 50 by 50 square from 30 to 79 in the 112 by 112 portrait and needs at least six
    // distinct pixel words there.
    for (int y = 30; y < 80; ++y)
        for (int x = 30; x < 80; ++x) colours.insert(Word(face[0], x, y));
    EXPECT_GE(colours.size(), 6u) << "skin, hair, eyes and cap, not a plain panel";
    for (const char* entry : {"shoptraylit.vsp", "iconlit.vsp"}) {
        const auto frames = Frames(entry);
        ASSERT_EQ(frames.size(), 1u) << entry;
        const kov::TSprite& f = frames[0];
        // The lit frames must be see-through at their centre and drawn at the middle of their top
        // row.
        EXPECT_EQ(Word(f, f.Width / 2, f.Height / 2), 0) << entry << ": open in the middle";
        EXPECT_NE(Word(f, f.Width / 2, 0), 0) << entry << ": the border is drawn";
    }
}

TEST(GuiSkin, ButtonStatesDifferAndTheirCornersAreRound) {
    for (const char* entry : {"btnyes.vsp", "btnno.vsp", "btnok.vsp", "btnnext.vsp", "btnback.vsp", "btnclose.vsp",
                              "btnbuy.vsp", "btnsell.vsp", "checkbox.vsp", "arrowup.vsp", "arrowdown.vsp"}) {
        SCOPED_TRACE(entry);
        const auto frames = Frames(entry);
        // The three frames are idle, pointed at and pressed, in that order, and each pair must
        // differ.
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_FALSE(SamePixels(frames[0], frames[1])) << "idle and pointed at look alike";
        EXPECT_FALSE(SamePixels(frames[1], frames[2])) << "pointed at and pressed look alike";
        EXPECT_FALSE(SamePixels(frames[0], frames[2])) << "idle and pressed look alike";
        for (const auto& f : frames) {
            // See-through top-left and bottom-right corners, with ink at the middle of row 1, give
            // the rounded shape.
            EXPECT_EQ(Word(f, 0, 0), 0) << "corner";
            EXPECT_EQ(Word(f, f.Width - 1, f.Height - 1), 0) << "corner";
            EXPECT_NE(Word(f, f.Width / 2, 1), 0) << "top edge";
        }
    }
    // The two arrows are mirror images of each other, not the same picture.
    EXPECT_FALSE(SamePixels(Frames("arrowup.vsp")[0], Frames("arrowdown.vsp")[0]));
}

TEST(GuiSkin, CursorsAreArrowsWithTheirTipAtTheCorner) {
    for (const char* entry : {"cursor.vsp", "clickcursor.vsp"}) {
        SCOPED_TRACE(entry);
        const auto frames = Frames(entry);
        ASSERT_EQ(frames.size(), 1u);
        const kov::TSprite& c = frames[0];
        EXPECT_NE(Word(c, 1, 2), 0) << "the tip sits in the top-left corner";
        EXPECT_EQ(Word(c, c.Width - 1, 0), 0) << "the top-right corner is see-through";
        EXPECT_EQ(Word(c, c.Width - 1, c.Height - 1), 0) << "the bottom-right corner is see-through";
        const int opaque = OpaqueCount(c);
        // For a 14 by 22 cursor of 308 pixels, the opaque count must lie strictly between 61 (a
        // fifth) and 231 (three quarters), so a filled block or a blank picture both fail.
        EXPECT_GT(opaque, c.Width * c.Height / 5);
        EXPECT_LT(opaque, c.Width * c.Height * 3 / 4);
    }
    EXPECT_FALSE(SamePixels(Frames("cursor.vsp")[0], Frames("clickcursor.vsp")[0]));
}

TEST(GuiSkin, TheHandBobsAndTheGreyHandStandsStill) {
    const auto hand = Frames("hand.vsp");
    ASSERT_EQ(hand.size(), 4u);
    EXPECT_FALSE(SamePixels(hand[0], hand[1]));
    EXPECT_FALSE(SamePixels(hand[1], hand[2]));
    // Frame 3 repeats frame 1, so playing the four frames in a loop moves the hand out and back.
    EXPECT_TRUE(SamePixels(hand[1], hand[3])) << "the bob goes out and comes back: 0, 1, 2, 1";
    const auto grey = Frames("handgrey.vsp");
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_FALSE(SamePixels(hand[0], grey[0]));
    EXPECT_GT(OpaqueCount(grey[0]), 100);
}

TEST(GuiSkin, FontsHaveInkForEveryPrintableCharacterAndAnEmptySpace) {
    for (const char* entry : {"font8x16.vsp", "font8x16gold.vsp", "titlefont.vsp"}) {
        SCOPED_TRACE(entry);
        const auto glyphs = Frames(entry);
        // Glyph i holds character 32 + i, so 'O' (79) is at index 47 and '0' (48) at index 16.
        ASSERT_EQ(glyphs.size(), 96u); // characters 32..127
        EXPECT_EQ(OpaqueCount(glyphs[0]), 0) << "space";
        // Code 127 is left out of the loop, and '^' is skipped because it only marks a line break.
        for (int code = 33; code < 127; ++code) {
            if (code == '^') continue; // the line-break mark never shows
            EXPECT_GE(OpaqueCount(glyphs[size_t(code - 32)]), 2) << "character " << char(code);
        }
        EXPECT_FALSE(SamePixels(glyphs['O' - 32], glyphs['0' - 32])) << "O and 0 must differ";
        EXPECT_FALSE(SamePixels(glyphs['I' - 32], glyphs['1' - 32])) << "I and 1 must differ";
    }
}

// Every picture a description file names: quoted .VSP values of keys and of MAKEBUTTONIMAGES and
// MAKEFONTVSP calls, with the frames each needs.
struct PictureUse {
    std::string file;
    int framesNeeded = 1;
    int line = 0;
};

// Text after ';' is dropped and the line is upper-cased before matching, so the capitalised
// patterns match any case. Each line gives at most one use, tried as buttons, then font, then a
// plain quoted name. A MAKEBUTTONIMAGES line is therefore not also counted as a one-frame picture.
// For example MAKEBUTTONIMAGES("x.vsp",96,28,3) needs 3 frames of X.VSP. The patterns allow no
// spaces around the arguments, and line numbers start at 1.
std::vector<PictureUse> PicturesNamed(const std::string& text) {
    std::vector<PictureUse> uses;
    static const std::regex quoted("\"([A-Z0-9_.]+\\.VSP)\"");
    static const std::regex buttons("MAKEBUTTONIMAGES\\(\"([^\"]+)\",(\\d+),(\\d+),(\\d+)\\)");
    static const std::regex font("MAKEFONTVSP\\(\"([^\"]+)\",(\\d+),(\\d+)\\)");
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find(';'));
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        std::smatch m;
        if (std::regex_search(line, m, buttons))
            uses.push_back({m[1], std::stoi(m[4]), number});
        else if (std::regex_search(line, m, font))
            uses.push_back({m[1], std::stoi(m[3]), number});
        else if (std::regex_search(line, m, quoted))
            uses.push_back({m[1], 1, number});
    }
    return uses;
}

// Every .txt entry in the archive, matched without regard to case, is read as a description file.
// Each must name at least one picture, and each picture it names must load with at least the
// frames its line asks for.
TEST(GuiSkin, EveryPictureADescriptionFileNamesIsInTheArchive) {
    kov::tStuff* archive = ItemArchive();
    ASSERT_NE(archive, nullptr);
    int files = 0;
    for (const auto& entry : archive->Directory()) {
        std::string name = entry.name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name.size() < 4 || name.substr(name.size() - 4) != ".txt") continue;
        std::span<const uint8_t> bytes;
        ASSERT_TRUE(archive->Entry(entry.name, bytes));
        const auto uses = PicturesNamed(std::string(bytes.begin(), bytes.end()));
        ++files;
        EXPECT_FALSE(uses.empty()) << entry.name << " names no picture";
        for (const PictureUse& use : uses)
            EXPECT_GE(int(Frames(use.file).size()), use.framesNeeded)
                << entry.name << ":" << use.line << ": " << use.file;
    }
    EXPECT_GE(files, 2) << "help.txt and YesNo.txt";
}

TEST(GuiSkin, TheScreensFilesAreInTheItemArchive) {
    kov::tStuff* archive = ItemArchive();
    ASSERT_NE(archive, nullptr);
    for (const char* name : {"help.txt", "YesNo.txt"}) {
        std::span<const uint8_t> bytes;
        ASSERT_TRUE(archive->Entry(name, bytes)) << name;
        // The first letter of the name picks the header to look for: [HELPSCREEN] for help.txt,
        // [YESNO] for YesNo.txt.
        EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(name[0] == 'h' ? "[HELPSCREEN]" : "[YESNO]"),
                  std::string::npos)
            << name;
    }
}

// The screens of a description file: every block header at screen level (a bracketed word that is no
// section name).
std::vector<std::string> ScreenHeaders(const std::string& text) {
    // ScreenHeaders cleans each line with CleanGuiLine, and a "[]" line switches block-comment
    // mode on or off. A bracketed word that is not a section name starts a screen only at depth 0.
    // Section names raise the depth, except the comment markers, and [END] lowers it but never
    // below 0. For example [YESNO] sets depth 1, [BUTTON] sets 2, then [END] and [END] return to
    // 0, ready for the next header.
    static const std::set<std::string> sections{"[BUTTON]",  "[BUTTONLIST]", "[TEXTBOX]", "[BAR]",
                                                "[TEXTLIST]", "[INPUTBOX]",  "[LISTBOX]", "[UPBUTTON]",
                                                "[DOWNBUTTON]", "[END]",     "[COMMENT]", "[ENDCOMMENT]", "[]"};
    std::vector<std::string> headers;
    std::istringstream lines(text);
    std::string line;
    int depth = 0; // 0 outside a screen
    bool blockComment = false;
    while (std::getline(lines, line)) {
        line = kov::CleanGuiLine(line);
        if (line == "[]") blockComment = !blockComment;
        if (blockComment || line.empty() || line.front() != '[' || line.back() != ']') continue;
        if (line == "[END]") {
            depth = std::max(0, depth - 1);
        } else if (!sections.count(line) && depth == 0) {
            headers.push_back(line);
            depth = 1;
        } else if (sections.count(line) && line != "[COMMENT]" && line != "[ENDCOMMENT]" && line != "[]") {
            ++depth;
        }
    }
    return headers;
}

// Every screen of every description file in the data loads without a word in the log, and shows what it
// names: each visible object has a picture, each text box that shows text has its font.
TEST(GuiSkin, EveryScreenOfTheDataLoadsWithoutALogLine) {
    kov::tStuff* archive = ItemArchive();
    ASSERT_NE(archive, nullptr);
    kov::GuiFiles files;
    files.archive = archive;
    files.dataDir = KOVRANT_DATA_DIR;
    int screens = 0;
    for (const auto& entry : archive->Directory()) {
        std::string lower = entry.name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.size() < 4 || lower.substr(lower.size() - 4) != ".txt") continue;
        std::span<const uint8_t> bytes;
        ASSERT_TRUE(archive->Entry(entry.name, bytes));
        for (const std::string& header : ScreenHeaders(std::string(bytes.begin(), bytes.end()))) {
            SCOPED_TRACE(entry.name + " " + header);
            std::vector<std::string> logged;
            // The sink collects log lines only while this one screen loads, and it is cleared
            // before any assert. Without that, later logging would write into a vector that no
            // longer exists once this iteration ends.
            kov::SetLogSink([&](const std::string& line) { logged.push_back(line); });
            const auto screen = kov::LoadGUI(files, entry.name, header);
            kov::SetLogSink({});
            ASSERT_NE(screen, nullptr);
            ++screens;
            // Any line logged while loading fails the screen, whatever its content.
            for (const std::string& line : logged) ADD_FAILURE() << "logged: " << line;
            int visible = 0;
            for (const auto& object : screen->Objects()) {
                if (!object->IsVisible()) continue;
                ++visible;
                // Visible objects are read as TGUIVisObject for the width and height checked in
                // the last branch.
                const auto& shown = static_cast<const kov::TGUIVisObject&>(*object);
                // Button lists are checked first, then text lists, then text boxes that show text.
                // Every other visible object, including a text box whose TextOn is off, only needs
                // a non-zero size.
                if (const auto* list = dynamic_cast<const kov::TButtonList*>(object.get())) {
                    // Item lists (a HIGHLIGHT over their icons, or an equipped mark) are filled by the game when
                    // the screen opens, and the inventory's NULLLIST is empty by design: it only takes the focus.
                    const bool filledByGame =
                        !list->Highlight.Empty() || !list->SpecialImage.Empty() || object->Name == "NULLLIST";
                    if (!filledByGame) {
                        EXPECT_GT(list->Count(), 0) << object->Name << " holds no buttons";
                    }
                    for (int i = 0; i < list->Count(); ++i)
                        EXPECT_GT(list->Button(i)->Width, 0) << list->Button(i)->Name << " has no picture";
                } else if (const auto* lines = dynamic_cast<const kov::TTextList*>(object.get())) {
                    // A text list's lines are boxes the game fills; the hand shows which is chosen.
                    EXPECT_TRUE(lines->Hand && lines->Hand->Count() > 0) << object->Name << " has no hand";
                    for (int i = 0; i < lines->Count(); ++i)
                        EXPECT_NE(lines->Box(i)->Font, nullptr) << object->Name << " line " << i << " has no font";
                } else if (const auto* box = dynamic_cast<const kov::TTextBox*>(object.get()); box && box->TextOn) {
                    EXPECT_NE(box->Font, nullptr) << object->Name << " shows text without a font";
                    EXPECT_FALSE(box->Picture.Empty()) << object->Name << " has no text picture";
                } else {
                    EXPECT_GT(shown.Width, 0) << object->Name << " has no picture";
                    EXPECT_GT(shown.Height, 0) << object->Name << " has no picture";
                }
            }
            EXPECT_GT(visible, 0);
        }
    }
    // Each screen header found in any description file counts once, so at least the two known
    // screens must have loaded.
    EXPECT_GE(screens, 2) << "[HELPSCREEN] and [YESNO] at least";
}

} // namespace
