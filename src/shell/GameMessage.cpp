/*
 * Draws a message box along the bottom of the back buffer and, in a window, waits until the player
 * dismisses it. Input is cleared before the wait and again after it, so neither an earlier press
 * nor the dismissing one is seen anywhere else.
 */
#include "shell/GameMessage.h"

#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/TextDraw.h"

namespace kov {

void DrawGameMessage(Game& game, const std::string& text) {
    TSprite& back = game.BackSprite;
    const TSprite& box = game.TextBoxImage;
    // The box is centred across the buffer and sits flush with its bottom edge: a 640-wide buffer
    // and a 300-wide box give x = 320 - 150 = 170.
    const int x = back.Width / 2 - box.Width / 2;
    const int y = back.Height - box.Height;
    DrawSprite(back, x, y, box, false, BlitSourceKey);
    const ClipRect clip{0, y, back.Width, back.Height};
    DrawWrapped(text, x + 17, y + 20, back.Width - x - 17, back.Height - 8, clip, game.GameFont, back);
}

void ShowGameMessage(Game& game, const std::string& text) {
    if (game.platform.headless || !game.BackSprite.Surface) return; // the log already has it
    DrawGameMessage(game, text);
    game.ClearInputQueues();
    game.MouseClicked = false;
    while (!game.QuitRequested) {
        game.PresentFrame();
        const int key = int(game.KeyBuffer.RemoveKey());
        if (key == vk::Return || key == vk::Escape || key == vk::Space || game.MouseClicked) break;
        game.platform.clock->Sleep(15);
    }
    game.MouseClicked = false;
    game.ClearInputQueues();
}

} // namespace kov
