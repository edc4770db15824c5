// The start-up dialog: music, sound-effects and display choices before the game window opens.
// Drawn by the game itself in a small window.
#pragma once

#include "core/Surface.h"
#include "platform/Platform.h"
#include "render/TextDraw.h"

#include <string>

namespace kov {

class TSetupDialog final : public platform::InputSink {
public:
    enum class Result { Running, Play, Quit };
    static constexpr int kWidth = 275;
    static constexpr int kHeight = 122;

    // Check boxes as the start-up finds them: music when MIDI can be played, sound effects when an
    // audio output exists.
    TSetupDialog(const Font& font, bool musicAvailable, bool soundAvailable);

    bool MusicChecked = false;
    bool SoundEffectsChecked = false;
    bool FullScreenChecked = false;
    bool SoftwareFixChecked = true; // hidden, as it always was

    // Draws the dialog into target (kWidth x kHeight).
    void Draw(TSprite& target) const;
    Result State() const { return result_; }

    void FormKeyDown(int virtualKey) override;
    void FormKeyUp(int) override {}
    void FormKeyPress(int character) override;
    void FormMouseDown(int button, int x, int y) override;
    void FormMouseMove(int, int) override {}
    void FormMouseUp(int, int, int) override {}

private:
    const Font& font_;
    Result result_ = Result::Running;
};

// Shows the dialog until the player chooses. Answers Play or Quit (Quit also when the window closes).
TSetupDialog::Result RunSetupDialog(platform::Platform& platform, TSetupDialog& dialog);

} // namespace kov
