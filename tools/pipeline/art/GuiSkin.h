// The GUI skin: the frames, panels, buttons, check boxes, arrows, hands and mouse cursors of the game's
// screens, painted in the look of the title and menu pictures (dark blue faces, bevelled gold borders).
// Every piece comes back as 5-6-5 frames; the word 0 is transparent.
#pragma once

#include "pipeline/art/Canvas.h"
#include "writers/Images.h"

#include <string>
#include <vector>

namespace kov::art {

struct SkinColours {
    std::vector<Rgb> face{Rgb{12, 20, 56}, Rgb{10, 14, 36}}; // face gradient, top to bottom
    Rgb border{230, 176, 64};                              // gilt border
    Rgb gem{208, 32, 48};                                   // panel corner gems
    Rgb text{255, 242, 180};                                // labels, ticks, arrows
    Rgb ink{28, 14, 6};                                     // outlines
};

// A framed panel, opaque: the face with a mottled texture, a bevelled gold border and corner gems.
writers::Image16 PaintSkinPanel(int width, int height, const SkinColours& colours, int borderWidth, uint32_t seed);
// A frame of the same border whose inside is transparent (drawn over text lists and pictures).
writers::Image16 PaintSkinFrame(int width, int height, const SkinColours& colours, int borderWidth);

// The three frames of a labelled button in the order MAKEBUTTONIMAGES(file, 1, 2, 3) takes them: idle,
// pointed at (lit), pressed (sunk, the label one pixel down and right). Corners are rounded off.
std::vector<writers::Image16> PaintSkinButton(int width, int height, const std::string& label, int textSize,
                                              const SkinColours& colours);
// A check box: empty, empty and lit, ticked (a button whose selected look is its pressed one).
std::vector<writers::Image16> PaintSkinCheckBox(int size, const SkinColours& colours);
// A scroll arrow pointing up or down: idle, lit, pressed.
std::vector<writers::Image16> PaintSkinArrow(int size, bool up, const SkinColours& colours);
// The pointing hand of text lists, pointing right; frames bob it 0, 1, 2, 1 pixels towards its point.
// With grey set, one still frame in muted colours (the hand of a list without focus).
std::vector<writers::Image16> PaintSkinHand(int width, int height, bool grey, const SkinColours& colours);
// The mouse pointer, its tip at (0, 0); pressed: the click cursor, lit and drawn one pixel in.
writers::Image16 PaintSkinCursor(int width, int height, bool pressed, const SkinColours& colours);

// A button with a picture at its left and the label beside it: idle, pointed at, pressed.
std::vector<writers::Image16> PaintSkinIconButton(int width, int height, const std::string& label, int textSize,
                                                  const writers::Image16& icon, const SkinColours& colours);
// A bright square ring with lit corners, laid over an item's icon when it is pointed at or pressed.
writers::Image16 PaintSkinHighlight(int size, const SkinColours& colours);
// A small gem in the lower right corner, laid over the icons of equipped items.
writers::Image16 PaintSkinEquipMark(int size, const SkinColours& colours);

} // namespace kov::art
