/*
 * Draws the start-up dialog in software and turns keys and clicks into its choices. All geometry
 * is fixed Box constants in the dialog's own pixels, shared by drawing and hit-testing, so moving
 * a control means changing one constant. RunSetupDialog opens a window of the dialog's size and
 * loops, pumping events into the dialog and redrawing the whole canvas, until a key or click sets
 * the result to Play or Quit.
 */
#include "shell/SetupDialog.h"

#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/Colour.h"
#include "render/Sprites.h"

#include <algorithm>

namespace kov {
namespace {

// A half-open rectangle: {16, 44, 90, 58} covers x 16..89 and y 44..57, so two boxes that share an
// edge never both contain a point.
struct Box {
    int left, top, right, bottom; // right and bottom exclusive
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Layout of the dialog, in its own 275 x 122 pixels.
constexpr Box kGroup{6, 6, 269, 84};
// Each check-box area spans the square and the caption to its right, and a click anywhere in the
// area toggles the box.
constexpr Box kMusicBox{16, 44, 90, 58};
constexpr Box kSoundBox{104, 44, 200, 58};
constexpr Box kFullScreenBox{16, 62, 110, 76};
constexpr Box kPlayButton{104, 92, 181, 116};
constexpr Box kQuitButton{189, 92, 266, 116};
constexpr const char* kLabel = "Press \"Play\" if your a man or \"Quit\" to whimp out!";

const uint16_t kFace = RGBTo565(212, 208, 200);
const uint16_t kLight = RGBTo565(255, 255, 255);
const uint16_t kShadow = RGBTo565(128, 128, 128);
const uint16_t kDark = RGBTo565(24, 24, 24);
const uint16_t kWhite = RGBTo565(255, 255, 255);

// The box is clipped to the surface first; std::max(left, right) keeps the end pointer from
// falling before the start when the box lies wholly right of the surface.
void Fill(TSprite& target, const Box& box, uint16_t colour) {
    Surface& surface = *target.Surface;
    const int left = std::max(box.left, 0), right = std::min(box.right, surface.width);
    const int top = std::max(box.top, 0), bottom = std::min(box.bottom, surface.height);
    for (int y = top; y < bottom; ++y) std::fill(surface.Row(y) + left, surface.Row(y) + std::max(left, right), colour);
}

// One-pixel frame: top and left in the first colour, bottom and right in the second. Light over
// dark looks raised; dark over light looks sunken.
void Outline(TSprite& target, const Box& box, uint16_t topLeft, uint16_t bottomRight) {
    Fill(target, {box.left, box.top, box.right, box.top + 1}, topLeft);
    Fill(target, {box.left, box.top, box.left + 1, box.bottom}, topLeft);
    Fill(target, {box.left, box.bottom - 1, box.right, box.bottom}, bottomRight);
    Fill(target, {box.right - 1, box.top, box.right, box.bottom}, bottomRight);
}

void Text(TSprite& target, const Font& font, int x, int y, std::string_view text) {
    DrawText(target, font, x, y, 0, 0, 1, text, true);
}

void CheckBox(TSprite& target, const Font& font, const Box& box, const char* caption, bool checked) {
    const Box square{box.left, box.top + 1, box.left + 12, box.top + 13};
    Fill(target, square, kWhite);
    Outline(target, square, kShadow, kLight);
    Outline(target, {square.left + 1, square.top + 1, square.right - 1, square.bottom - 1}, kDark, kFace);
    if (checked) {
        // A tick drawn as two strokes.
        for (int i = 0; i < 3; ++i) Fill(target, {square.left + 3 + i, square.top + 5 + i, square.left + 4 + i, square.top + 7 + i}, kDark);
        for (int i = 0; i < 4; ++i) Fill(target, {square.left + 6 + i, square.top + 6 - i, square.left + 7 + i, square.top + 8 - i}, kDark);
    }
    Text(target, font, square.right + 4, box.top + 1, caption);
}

void Button(TSprite& target, const Font& font, const Box& box, const char* caption, bool isDefault) {
    Fill(target, box, kFace);
    if (isDefault) Outline(target, box, kDark, kDark);
    // The default button spends its outer pixel on the dark ring, so its bevel moves one pixel
    // inwards.
    const Box inner = isDefault ? Box{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1} : box;
    Outline(target, inner, kLight, kDark);
    Outline(target, {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, kFace, kShadow);
    const int width = TextWidth(caption, font);
    const int height = font[65].Height;
    // Centring example: a 77-wide button and a 24-wide caption give x = left + 26.
    const int x = box.left + (box.right - box.left - width) / 2;
    const int y = box.top + (box.bottom - box.top - height) / 2;
    Text(target, font, x, y, caption);
    // The first letter is the accelerator: underline it.
    const int underline = std::min(y + height, box.bottom - 3);
    Fill(target, {x, underline, x + font[uint8_t(caption[0])].Width - 1, underline + 1}, kDark);
}

} // namespace

TSetupDialog::TSetupDialog(const Font& font, bool musicAvailable, bool soundAvailable)
    : MusicChecked(musicAvailable), SoundEffectsChecked(soundAvailable), font_(font) {}

void TSetupDialog::Draw(TSprite& target) const {
    if (!target.Surface) return;
    Fill(target, {0, 0, kWidth, kHeight}, kFace);
    // The group box, its caption breaking the top edge.
    Outline(target, kGroup, kShadow, kLight);
    Outline(target, {kGroup.left + 1, kGroup.top + 1, kGroup.right - 1, kGroup.bottom - 1}, kLight, kShadow);
    const int captionWidth = TextWidth("Status", font_);
    const int lineHeight = font_[65].Height;
    // Blanks the frame behind the caption, from two pixels left of the text to two pixels right of
    // it, so the caption seems to break the edge.
    Fill(target, {kGroup.left + 6, kGroup.top - lineHeight / 2, kGroup.left + 10 + captionWidth, kGroup.top + 2}, kFace);
    Text(target, font_, kGroup.left + 8, kGroup.top - lineHeight / 2, "Status");
    const ClipRect clip{0, 0, kWidth, kHeight};
    DrawWrapped(kLabel, 16, 16, kGroup.right - 8, kMusicBox.top, clip, font_, target);
    CheckBox(target, font_, kMusicBox, "Music", MusicChecked);
    CheckBox(target, font_, kSoundBox, "Sound Effects", SoundEffectsChecked);
    CheckBox(target, font_, kFullScreenBox, "Full screen", FullScreenChecked);
    Button(target, font_, kPlayButton, "Play", true);
    Button(target, font_, kQuitButton, "Quit", false);
}

// Choices come only from FormKeyPress; key-down events change nothing.
void TSetupDialog::FormKeyDown(int) {}

// Letters match in either case; Return counts as Play and Escape counts as Quit.
void TSetupDialog::FormKeyPress(int character) {
    switch (character) {
    case vk::Return:
    case 'p':
    case 'P':
        result_ = Result::Play;
        break;
    case vk::Escape:
    case 'q':
    case 'Q':
        result_ = Result::Quit;
        break;
    case 'm':
    case 'M':
        MusicChecked = !MusicChecked;
        break;
    case 's':
    case 'S':
        SoundEffectsChecked = !SoundEffectsChecked;
        break;
    case 'f':
    case 'F':
        FullScreenChecked = !FullScreenChecked;
        break;
    default:
        break;
    }
}

void TSetupDialog::FormMouseDown(int button, int x, int y) {
    // Only button 1 acts. The boxes do not overlap, so the order of the tests does not change the
    // outcome.
    if (button != 1) return;
    if (kMusicBox.Contains(x, y)) MusicChecked = !MusicChecked;
    else if (kSoundBox.Contains(x, y)) SoundEffectsChecked = !SoundEffectsChecked;
    else if (kFullScreenBox.Contains(x, y)) FullScreenChecked = !FullScreenChecked;
    else if (kPlayButton.Contains(x, y)) result_ = Result::Play;
    else if (kQuitButton.Contains(x, y)) result_ = Result::Quit;
}

TSetupDialog::Result RunSetupDialog(platform::Platform& platform, TSetupDialog& dialog) {
    if (!platform.display->Init(TSetupDialog::kWidth, TSetupDialog::kHeight, false, "Kovrant"))
        return TSetupDialog::Result::Quit;
    TSprite canvas;
    CreateSprite(canvas, TSetupDialog::kWidth, TSetupDialog::kHeight, true);
    // Quit is answered as soon as Pump reports that the window is gone; otherwise the loop runs
    // until a handler sets the result.
    while (dialog.State() == TSetupDialog::Result::Running) {
        if (!platform.events->Pump(dialog)) return TSetupDialog::Result::Quit;
        dialog.Draw(canvas);
        platform.display->Present(*canvas.Surface);
        platform.events->StepDone(true);
        platform.clock->Sleep(15); // a dialog needs no more than about 60 pictures a second
    }
    return dialog.State();
}

} // namespace kov
