/*
 * Runs three modal text displays on the back sprite: a dialogue typed a few characters at a time
 * and paged in a box, a reader that scrolls its whole text, and a book page that pours text into
 * columns over a picture. Each display runs its own loop until closed: poke the music, read the
 * keyboard and joystick into a Keys snapshot, draw, then Present. Begin records the kind and text
 * and resets the progress fields that OnFrame can read after each frame, and End clears buffered
 * input and that record. A key closes a display only after a frame with no closing key held, and
 * WaitForRelease then holds the return until the key is let go. The file also reads talk-file
 * lines and routes the dialogue hooks and two script commands to these displays.
 */
#include "gui/TextDisplays.h"

#include "audio/MusicPlayer.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "render/Sprites.h"
#include "world/PlayContext.h"
#include "world/Script.h"

#include <algorithm>
#include <array>

namespace kov {
namespace {

// Joystick buttons and directions the displays answer.
constexpr int kJoyNext = 3, kJoyScroll = 2, kJoyUp = 8, kJoyDown = 2;
// Typing: one character and then two more a step, six more after a stall of over a second; a held key
// may skip to the end of the page after the fifth step.
constexpr int kMoreCharacters = 2, kMoreAfterStall = 6, kStallMs = 1000, kStepsBeforeSkip = 5;
// Box margins of the typed dialogue and of the reader.
constexpr int kTextLeft = 17, kScrollLeft = 20, kTextTop = 20;
// Neither display draws text in the screen's bottom 32 rows.
constexpr int kBottomMargin = 32;
// The reader shows three lines and moves six pixels on each frame that a scroll key is held.
constexpr int kVisibleScrollLines = 3, kScrollStep = 6;
// Book pages: the text starts this far into the picture, and a column is this much narrower than it.
constexpr int kBookLeft = 45, kBookTop = 30, kBookColumnInset = 30;
// The picture and font of the script command "displaybook".
constexpr const char* kBookPicture = "bookpage";
constexpr const char* kBookFont = "gamefont";

// Resizes the target to the source's size when needed, then copies the pixels; a source without a
// surface leaves the target as it was.
void CopyPixels(const TSprite& from, TSprite& to) {
    if (!from.Surface) return;
    if (!to.Surface || to.Width != from.Width || to.Height != from.Height)
        CreateSprite(to, from.Width, from.Height, true);
    // Checked again because CreateSprite may leave the target without a surface.
    if (to.Surface) *to.Surface = *from.Surface;
}

// Copies only into a sprite of exactly the same size; it never resizes, so a mismatched target
// keeps its old pixels.
void CopyPixels(const Surface& from, TSprite& to) {
    if (to.Surface && to.Surface->width == from.width && to.Surface->height == from.height) *to.Surface = from;
}

} // namespace

// One reading of the keyboard and joystick, taken by ReadKeys; the joystick fields stay false when
// no joystick is present.
struct TextDisplays::Keys {
    bool escape = false, space = false, ctrl = false, enter = false, up = false, down = false;
    bool button2 = false, button3 = false, joyUp = false, joyDown = false;

    // Any key that closes one of the displays or turns a page.
    bool AnyClosing() const { return escape || space || ctrl || enter || button2 || button3; }
};

const char* TextDisplayKindName(TextDisplayKind kind) {
    switch (kind) {
    case TextDisplayKind::Text: return "text";
    case TextDisplayKind::Scroll: return "scroll";
    case TextDisplayKind::Book: return "book";
    case TextDisplayKind::None: break;
    }
    return "";
}

// Lines are split on '\n' and a trailing '\r' is dropped, so files with CRLF endings give the same
// text. With "a\r\nb", entry 0 is "a" and entry 1 is "b".
std::string ReadTalkEntry(PlayContext& play, const std::string& name, int32_t entry) {
    std::span<const uint8_t> bytes;
    const std::string file = name + ".talk";
    if (entry < 0 || !play.DataArchive || !play.DataArchive->Entry(file, bytes)) return {};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    // Letting start reach text.size() makes the empty line after a final newline an entry: in
    // "a\n", entry 1 is "".
    for (int32_t line = 0; start <= text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (line == entry) {
            std::string_view found = text.substr(start, end - start);
            if (!found.empty() && found.back() == '\r') found.remove_suffix(1);
            return std::string(found);
        }
        // The last line was reached without matching, so an entry past the end gives an empty
        // string.
        if (end == text.size()) break;
        start = end + 1;
    }
    return {};
}

// Positions are 1-based, as WrapCount takes them, and each call returns how many characters one
// line uses. A 0 means the next word is wider than the width, so counting stops there and the rest
// of the text adds no lines.
int CountLines(std::string_view text, int width, const Font& font) {
    int lines = 0;
    for (int pos = 1; pos <= int(text.size());) {
        const int n = WrapCount(text, pos, width, font);
        if (n == 0) break;
        ++lines;
        pos += n;
    }
    return lines;
}

TextDisplays::Keys TextDisplays::ReadKeys() {
    // Polled first so the joystick fields reflect this frame.
    play_.PollJoystick();
    const TKey& state = play_.KeyState;
    Keys keys;
    keys.escape = state.IsKeyDown(vk::Escape);
    keys.space = state.IsKeyDown(vk::Space);
    keys.ctrl = state.IsKeyDown(vk::Control);
    keys.enter = state.IsKeyDown(vk::Return);
    keys.up = state.IsKeyDown(vk::Up);
    keys.down = state.IsKeyDown(vk::Down);
    if (const Tjoy* joy = play_.Joystick.get(); joy && joy->present) {
        keys.button2 = joy->ButtonDown(kJoyScroll);
        keys.button3 = joy->ButtonDown(kJoyNext);
        keys.joyUp = joy->DirectionHeld(kJoyUp);
        keys.joyDown = joy->DirectionHeld(kJoyDown);
    }
    return keys;
}

// OnFrame runs after the frame is shown, so it sees the state that frame displayed.
bool TextDisplays::Present() {
    play_.PresentFrame();
    if (OnFrame) OnFrame(*this);
    return !play_.QuitRequested;
}

void TextDisplays::Begin(TextDisplayKind kind, const std::string& text) {
    kind_ = kind;
    text_ = text;
    pageSteps_ = 0;
    pageComplete_ = false;
    textPos_ = 1;
    scrollOffset_ = 0;
    scrollLimit_ = 0;
}

void TextDisplays::End() {
    play_.JoyDirBuffer.ClearJoy();
    play_.JoyButtonBuffer.ClearJoy();
    play_.KeyBuffer.ClearKey();
    kind_ = TextDisplayKind::None;
    text_.clear();
}

void TextDisplays::WaitForRelease() {
    // The key that closed a display must not act again in the game it returns to.
    while (ReadKeys().AnyClosing())
        if (!Present()) return;
}

// Called on every pass of each display loop so the music player is notified while the display
// holds the screen.
void TextDisplays::RestartMusic() {
    if (play_.MediaPlayer1) play_.MediaPlayer1->MediaPlayer1Notify();
}

void TextDisplays::ShowText(const std::string& text, int x, int y, const Font& font, const TSprite& box) {
    TSprite& back = play_.BackSprite;
    // With nothing to draw on or the run ending, no display starts and Kind keeps its previous
    // value.
    if (!back.Surface || play_.QuitRequested) return;
    Begin(TextDisplayKind::Text, text);
    if (!Present()) return;
    TSprite& page = play_.ScreenCopyA;  // the page being typed
    TSprite& blank = play_.ScreenCopyB; // the screen with the empty box
    // page, blank and saved_ all start as the screen with the empty box drawn in.
    DrawSprite(back, x, y, box, false, BlitSourceKey);
    CopyPixels(back, page);
    CopyPixels(back, blank);
    saved_ = *back.Surface;

    const int width = back.Width, height = back.Height;
    const int left = x + kTextLeft, top = y + kTextTop;
    // Glyph 65 gives the line height; at least 1, so the line loops always advance.
    const int lineHeight = std::max(1, int(font[65].Height));
    const ClipRect clip{0, top, width, height - kBottomMargin};
    // A line is typed only where it fits whole above the clipped bottom, so no page loses a line.
    const int pageBottom = std::min(top + box.Height - 2 * lineHeight, clip.bottom - lineHeight + 1);
    const int wrapWidth = width - 2 * left;
    const int length = int(text.size());
    platform::Clock& clock = *play_.platform.clock;
    uint32_t lastStepEnd = clock.TickCount();
    bool finished = false, firstPage = true, closeArmed = false;

    while (!finished) {
        RestartMusic();
        Keys keys = ReadKeys();
        // Closing needs one frame with no closing key held, so the key that opened the dialogue
        // cannot close it.
        if (!keys.AnyClosing()) closeArmed = true;
        // A new page starts on the first pass, or when a page key is pressed while text remains;
        // Enter does not turn pages.
        if (textPos_ <= length && (firstPage || keys.button3 || keys.escape || keys.space || keys.ctrl)) {
            if (!firstPage) {
                // Later pages are typed onto the empty box rather than over the previous page.
                CopyPixels(blank, back);
                CopyPixels(blank, page);
            }
            firstPage = false;
            pageSteps_ = 0;
            pageComplete_ = false;
            const int pageStart = textPos_;
            bool skipped = false;
            for (int lineY = top; lineY < pageBottom && textPos_ <= length && !skipped; lineY += lineHeight) {
                const int n = WrapCount(text, textPos_, wrapWidth, font);
                if (n == 0) { // a word wider than the box: nothing more can be shown
                    textPos_ = length + 1;
                    break;
                }
                const int lineEnd = textPos_ + n;
                int cursor = left;
                while (textPos_ < lineEnd) {
                    // Enter only marks the dialogue finished: the page keeps typing, and the loop
                    // exits at the next check after the continue below.
                    if (ReadKeys().enter) finished = true;
                    // lastStepEnd is set only after a typing step, so a wait of over a second
                    // before turning a page also makes the new page's first step draw seven
                    // characters instead of three.
                    const bool stalled = int64_t(clock.TickCount() - lastStepEnd) > kStallMs;
                    const int more = stalled ? kMoreAfterStall : kMoreCharacters;
                    for (int i = 0; i <= more && textPos_ < lineEnd; ++i, ++textPos_) {
                        // textPos_ is 1-based, hence the - 1; the byte is read as unsigned to
                        // index the font.
                        const TSprite& glyph = font[static_cast<unsigned char>(text[size_t(textPos_ - 1)])];
                        DrawSpriteClipped(page, cursor, lineY, glyph, false, clip, BlitSourceKey);
                        cursor += glyph.Width;
                    }
                    // back receives the page after every step, so each Present shows the typing so
                    // far.
                    CopyPixels(page, back);
                    ++pageSteps_;
                    if (!Present()) return;
                    lastStepEnd = clock.TickCount();
                    keys = ReadKeys();
                    // After the sixth step of a page, a held page key draws the rest of the page
                    // at once.
                    if (pageSteps_ > kStepsBeforeSkip &&
                        (keys.button3 || keys.space || keys.ctrl || keys.escape)) {
                        // Drawn from the empty box so characters already typed are not drawn
                        // twice.
                        CopyPixels(blank, page);
                        const int total = DrawWrapped(std::string_view(text).substr(size_t(pageStart - 1)), left,
                                                      top, left + wrapWidth, pageBottom, clip, font, page);
                        // pageStart + total - 1 turns total, counted from the page's start, into a
                        // position in the whole text; max keeps textPos_ from moving back.
                        textPos_ = std::max(textPos_, pageStart + total - 1);
                        CopyPixels(page, back);
                        skipped = true;
                        break;
                    }
                }
            }
            // Nothing was placed on this page, so the text is treated as shown; otherwise every
            // pass would start the same empty page.
            if (textPos_ == pageStart) textPos_ = length + 1; // a box too small for one line
            pageComplete_ = true;
            // After a skip, the loop waits until Space and joystick button 3 are let go, so the
            // same press does not also turn the next page.
            if (skipped) {
                for (Keys held = ReadKeys(); held.space || held.button3; held = ReadKeys())
                    if (!Present()) return;
            }
            continue;
        }
        // Closing needs all text shown and a release since opening; Enter also closes here.
        if (textPos_ > length && closeArmed &&
            (keys.button3 || keys.space || keys.ctrl || keys.escape || keys.enter))
            break;
        if (!Present()) return;
    }
    WaitForRelease();
    if (play_.QuitRequested) return;
    // Restores the screen with the empty box before End.
    CopyPixels(saved_, back);
    Present();
    End();
}

void TextDisplays::ShowScrollText(const std::string& text, int x, int y, const Font& font, const TSprite& box) {
    TSprite& back = play_.BackSprite;
    if (!back.Surface || play_.QuitRequested) return;
    Begin(TextDisplayKind::Scroll, text);
    TSprite& screen = play_.ScreenCopyA;
    // screen keeps the background with the box; each frame starts from it, so the text can be
    // drawn at a new offset.
    CopyPixels(back, screen);
    DrawSprite(screen, x, y, box, false, BlitSourceKey);

    const int width = back.Width, height = back.Height;
    const int lineHeight = std::max(1, int(font[65].Height));
    const int left = x + kScrollLeft, top = y + kTextTop;
    const ClipRect clip{0, top, width, height - kBottomMargin};
    // The width matches the span DrawWrapped uses below, from left to width - left.
    const int lines = CountLines(text, width - 2 * left, font);
    // In pixels: seven lines of height 16 give (7 - 3) * 16 = 64; three lines or fewer give 0, so
    // no scrolling.
    scrollLimit_ = std::max(0, (lines - kVisibleScrollLines) * lineHeight);
    // Keys held when the reader opens (the Space that asked to read, a direction still held from the
    // walk) count only once let go: scrolling with them would cut the first line before it was read.
    bool closeArmed = false, pressedAfterRelease = false, scrollArmed = false;
    for (;;) {
        RestartMusic();
        const Keys keys = ReadKeys();
        const bool scrollDown = keys.down || keys.space || keys.joyDown || keys.button2;
        if (!scrollDown) scrollArmed = true;
        // Scrolling up needs no release first.
        if ((keys.up || keys.joyUp) && scrollOffset_ > 0) scrollOffset_ = std::max(0, scrollOffset_ - kScrollStep);
        if (scrollArmed && scrollDown && scrollOffset_ < scrollLimit_)
            scrollOffset_ = std::min(scrollLimit_, scrollOffset_ + kScrollStep);
        const bool spaceDown = keys.space || keys.button2;
        // Enter or joystick button 2 closes at once, whatever the scroll position.
        if (closeArmed && (keys.enter || keys.button2)) break;
        // Space closes on its release, and only if it was pressed after arming and the text is
        // scrolled to the end. A release short of the end clears the press, so another press is
        // needed at the bottom; with a limit of 0 one press and release closes.
        if (!spaceDown) {
            if (pressedAfterRelease && scrollOffset_ >= scrollLimit_) break;
            pressedAfterRelease = false;
        } else if (closeArmed) {
            pressedAfterRelease = true;
        }
        if (!keys.AnyClosing()) closeArmed = true;
        CopyPixels(screen, back);
        // Lines scrolled above the box top are cut off by the clip, whose top is the first text
        // line.
        DrawWrapped(text, left, top - scrollOffset_, width - left, clip.bottom, clip, font, back);
        if (!Present()) return;
    }
    WaitForRelease();
    if (play_.QuitRequested) return;
    End();
}

void TextDisplays::ShowBookPage(const std::string& text, const std::string& picture, const std::string& fontName,
                                int left, int top, int columns, int gap) {
    TSprite& back = play_.BackSprite;
    if (!back.Surface || play_.QuitRequested) return;
    Begin(TextDisplayKind::Book, text);
    // The screen before the book opens; every frame is rebuilt from it.
    saved_ = *back.Surface;
    Font font{};
    TSprite image;
    if (titemlist* cache = play_.SpriteCache.get()) {
        // The font and picture come from the sprite cache and are released after the loop with the
        // same arguments.
        cache->LoadSpriteSet(font.data(), 254, true, fontName);
        cache->LoadSpriteSet(&image, 0, true, picture);
    }
    // A missing picture is only logged; the page still opens, with an empty image.
    if (image.Empty()) Logf("%s: the book picture is missing from the graphics archive", picture.c_str());

    const int lineHeight = font[65].Height;
    const int textX = left + kBookLeft, textY = top + kBookTop;
    const int columnBottom = image.Height - 2 * lineHeight;
    const int columnWidth = image.Width - kBookColumnInset;
    const ClipRect clip{0, 0, back.Width, back.Height};
    bool closeArmed = false;
    for (;;) {
        RestartMusic();
        const Keys keys = ReadKeys();
        // Enter does not close a book page.
        const bool closing = keys.space || keys.escape || keys.button3;
        if (closing && closeArmed) break;
        if (!closing) closeArmed = true;
        CopyPixels(saved_, back);
        DrawSprite(back, left, top, image, false, BlitSourceKey);
        std::string_view rest = text;
        // right is the first column's right edge; each further column moves both edges by
        // columnWidth + gap. A 300-pixel picture at left 0 with gap 10 gives text from 45 to 290,
        // then from 325 to 570.
        int columnX = textX, right = image.Width - gap;
        // At least one column is drawn even when columns is 0 or less.
        for (int column = 0; column < std::max(columns, 1) && !rest.empty(); ++column) {
            const int total = DrawWrapped(rest, columnX, textY, right, columnBottom, clip, font, back);
            // Drops the characters drawn, clamped so a total of 0 or one past the end cannot
            // overrun.
            rest.remove_prefix(std::min(rest.size(), size_t(std::max(total - 1, 0))));
            if (total <= 1) break; // nothing fits in a column
            columnX += columnWidth + gap;
            right += columnWidth + gap;
        }
        // break rather than return, so the cached font and picture are still released.
        if (!Present()) break;
    }
    if (titemlist* cache = play_.SpriteCache.get()) {
        cache->ReleaseSpriteSet(font.data(), 254, fontName);
        cache->ReleaseSpriteSet(&image, 0, picture);
    }
    // On quit the display returns without End, so Kind still shows the book.
    if (play_.QuitRequested) return;
    WaitForRelease();
    if (play_.QuitRequested) return;
    End();
}

void TextDisplays::ShowTextCentred(const std::string& text) {
    const TSprite& box = play_.TextBoxImage;
    // Centred horizontally, with the box's bottom edge on the screen's bottom edge.
    ShowText(text, int(play_.BackSprite.Width) / 2 - box.Width / 2, play_.BackSprite.Height - box.Height,
             play_.GameFont, box);
}

void TextDisplays::ShowScrollTextCentred(const std::string& text) {
    const TSprite& box = play_.TextBoxImage;
    ShowScrollText(text, int(play_.BackSprite.Width) / 2 - box.Width / 2,
                   play_.BackSprite.Height - box.Height, play_.GameFont, box);
}

// ---- hooks for the world, the actors and the level scripts

namespace {

// Script services that send "displaytypetext" and "displaybook" to the displays; the wrapped
// services are handed to ForwardingServices.
class DisplayServices : public ForwardingServices {
public:
    DisplayServices(std::unique_ptr<ScriptServices> next, TextDisplays& displays)
        : ForwardingServices(std::move(next)), displays_(displays) {}

    void DisplayTypeText(PlayContext&, const std::string& text) override { displays_.ShowTextCentred(text); }
    // Page p of a book is entry p - 1 of its talk file; the numbers give the page's left, top, column
    // count and column gap.
    void DisplayBook(PlayContext& play, const std::string& name, int32_t page,
                     const std::array<int32_t, 6>& values) override {
        // Page 0 or less gives a negative entry and so empty text; the picture is still shown.
        const std::string text = ReadTalkEntry(play, name, page - 1);
        displays_.ShowBookPage(text, kBookPicture, kBookFont, values[0], values[1], values[2], values[3]);
    }

private:
    TextDisplays& displays_;
};

} // namespace

void InstallTextDisplays(PlayContext& play, TextDisplays& displays) {
    // The hooks hold displays by reference.
    play.Dialogue.ReadTalkEntry = [](PlayContext& p, const std::string& file, int32_t entry) {
        return ReadTalkEntry(p, file, entry);
    };
    play.Dialogue.ShowTalkText = [&displays](PlayContext&, const std::string& text) {
        displays.ShowScrollTextCentred(text);
    };
    play.Dialogue.ShowTypedText = [&displays](PlayContext&, const std::string& text) {
        displays.ShowTextCentred(text);
    };
    play.Dialogue.ShowBookPage = [&displays](PlayContext&, const std::string& text,
                                             const std::string& picture, const std::string& font,
                                             int32_t left, int32_t top, int32_t columns, int32_t gap) {
        displays.ShowBookPage(text, picture, font, left, top, columns, gap);
    };
    // Wraps only when the top services are not already these, so a second call does not add
    // another layer.
    if (!dynamic_cast<DisplayServices*>(play.Services.get()))
        play.Services = std::make_unique<DisplayServices>(std::move(play.Services), displays);
}

} // namespace kov
