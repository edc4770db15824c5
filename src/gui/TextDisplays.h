// The three modal text displays people, signs, books, scripts and the boss speak through: the typed
// dialogue (ShowText), the scrolling reader (ShowScrollText) and the book page (ShowBookPage). Each
// owns the screen from its call to its return, presenting its own frames while the music plays on;
// the window keeps answering, and a closed window or a finished headless run ends the display at once.
#pragma once

#include "core/Surface.h"
#include "render/TextDraw.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kov {

struct PlayContext;

enum class TextDisplayKind { None, Text, Scroll, Book };

// "text", "scroll", "book" (empty for None): the names the state dump uses.
const char* TextDisplayKindName(TextDisplayKind kind);

// Entry n (from 0) of name + ".talk" in the data archive, read in memory: line n + 1 without its line
// ending. Empty when the file or the line is missing.
std::string ReadTalkEntry(PlayContext& play, const std::string& name, int32_t entry);
// How many lines WrapCount makes of text within width pixels.
int CountLines(std::string_view text, int width, const Font& font);

class TextDisplays {
public:
    explicit TextDisplays(PlayContext& play) : play_(play) {}

    // The typed dialogue: a few characters a frame in the box at (x, y), page by page.
    void ShowText(const std::string& text, int x, int y, const Font& font, const TSprite& box);
    // The whole text in the box at (x, y), three lines visible, scrolled with Up and Down.
    void ShowScrollText(const std::string& text, int x, int y, const Font& font, const TSprite& box);
    // A picture (one frame of a sprite set) at (left, top) with text in one or more columns, in the font
    // of that sprite-set name.
    void ShowBookPage(const std::string& text, const std::string& picture, const std::string& fontName,
                      int left, int top, int columns, int gap);
    // ShowText and ShowScrollText with the game's font and text box, centred at the bottom of the screen.
    void ShowTextCentred(const std::string& text);
    void ShowScrollTextCentred(const std::string& text);

    // The display on the screen (None between displays). A display that the end of the run interrupted
    // stays recorded, so a state dump taken afterwards still shows it.
    TextDisplayKind Kind() const { return kind_; }
    const std::string& Text() const { return text_; }
    // What the typed dialogue has done so far: characters drawn on the current page's steps, the steps of
    // the current page, and whether that page is complete.
    int PageSteps() const { return pageSteps_; }
    bool PageComplete() const { return pageComplete_; }
    int TextPosition() const { return textPos_; } // 1-based position of the next character to show
    int ScrollOffset() const { return scrollOffset_; }
    int ScrollLimit() const { return scrollLimit_; }

    // Called after every frame a display presents (tests watch the displays through it).
    std::function<void(const TextDisplays&)> OnFrame;

private:
    struct Keys;
    Keys ReadKeys();
    // Presents BackSprite; false when the run is over (the window closed or the time is up).
    bool Present();
    void Begin(TextDisplayKind kind, const std::string& text);
    void End();
    // Waits, presenting frames, until none of the keys that close a display is held.
    void WaitForRelease();
    void RestartMusic();

    PlayContext& play_;
    TextDisplayKind kind_ = TextDisplayKind::None;
    std::string text_;
    int pageSteps_ = 0;
    bool pageComplete_ = false;
    int textPos_ = 1;
    int scrollOffset_ = 0;
    int scrollLimit_ = 0;
    Surface saved_; // the screen with the empty box: shown again when the typed dialogue ends
};

// Sets the game's dialogue hooks and the script commands "displaytypetext" and "displaybook" to these
// displays, which must outlive the play context's hooks and services. Call once, before the hero, monster
// and item services wrap the script services (their lookups expect to find themselves at the top).
void InstallTextDisplays(PlayContext& play, TextDisplays& displays);

} // namespace kov
