// The candle seller's question, the screen "[YESNO]" of "YesNo.txt": after his talk, while
// "candleman = 0" holds, he offers a candle for 15 gold. Yes with the gold buys it; yes without shows
// that the gold is short; no, OK and the exit key leave. The hand starts on Yes (on OK after it), so Enter
// or the controller's button answers at once. The question runs as a game mode over the play
// until a button closes it, then the seller's answer is typed in the dialogue box.
#pragma once

#include "gui/ActiveList.h"
#include "gui/Gui.h"
#include "shell/GameMode.h"

#include <memory>
#include <string>

namespace kov {

struct Game;
class tPlayer;
class tMonster;

inline constexpr int32_t kCandlePrice = 15;

class YesNoQuestion {
public:
    // Loads the screen from the item archive and targets it at the back buffer (no screen: the seller
    // never asks).
    void Load(Game& game);
    bool Exists() const { return screen_ != nullptr; }
    TGUI* Screen() const { return screen_.get(); }

    // OpenYesNo: opens the question over the running mode for this buyer and seller.
    void Open(Game& game, tPlayer& buyer, tMonster& seller);
    // One step of the YesNoTick mode.
    void Tick(Game& game);

    bool IsOpen() const { return open_; }
    // -1 before an answer, 0 yes, 1 no.
    int32_t Answer() const { return answer_; }

private:
    enum class Request { None, Yes, No, Ok, Exit };

    void Event(const std::string& name, int32_t value);
    void ScrollDone(const std::string& name, bool scrolledIn);
    void ShowPanels();
    void Buy(Game& game);
    void Close(Game& game);
    void CloseWith(Game& game, const std::string& text);

    std::unique_ptr<TGUI> screen_;
    std::unique_ptr<TActiveList> panels_;
    tPlayer* buyer_ = nullptr;
    tMonster* seller_ = nullptr;
    GameModeRef returnMode_;
    int32_t answer_ = -1;
    int32_t pendingPanels_ = 0;
    bool open_ = false;
    bool closed_ = true;
    Request request_ = Request::None;
};

// Mode procedure.
void YesNoTick(Game& game);

} // namespace kov
