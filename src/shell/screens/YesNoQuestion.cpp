/*
 * Runs the candle seller's yes/no question as a modal screen over play. Load builds the GUI from
 * YesNo.txt and routes its callbacks into request_ and pendingPanels_. Open shows the YESNO and
 * BACKFRAME panels and switches to the YesNoTick mode. Each Tick updates the screen, then acts on
 * the one request recorded during that update. Yes buys the candle, or swaps in the ENOUGH and
 * OKLIST panels when gold is short; No and OK close with the refusal line, and the exit key closes
 * without text.
 */
#include "shell/screens/YesNoQuestion.h"

#include "actors/Monster.h"
#include "actors/Player.h"
#include "core/StringUtils.h"
#include "gui/Buttons.h"
#include "gui/GuiLoader.h"
#include "gui/TextDisplays.h"
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"
#include "world/World.h"

namespace kov {
namespace {

constexpr const char* kFile = "YesNo.txt";
constexpr const char* kHeader = "[YESNO]";
constexpr const char* kBought = "The man takes your gold and, in return, hands you a sweet smelling candle. ";
constexpr const char* kRefused = "You will buy it. You will be back. ";

} // namespace

void YesNoQuestion::Load(Game& game) {
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    screen_ = LoadGUI(files, kFile, kHeader);
    if (!screen_) {
        Log(std::string(kFile) + ": cannot be read; the candle seller will not ask");
        return;
    }
    screen_->Play = &game;
    screen_->Screen = game.BackSprite;
    // Only the name and value are kept. Event turns a choice into a pending request instead of
    // acting inside the screen's update.
    screen_->OnEvent = [this](const std::string& name, int32_t value, int32_t, const std::string&) {
        Event(name, value);
    };
    screen_->OnScrollDone = [this](const std::string& name, int32_t, bool scrolledIn) { ScrollDone(name, scrolledIn); };
    // The exit key also becomes a request, which Tick handles after the update.
    screen_->OnExit = [this] { request_ = Request::Exit; };
}

void YesNoQuestion::Open(Game& game, tPlayer& buyer, tMonster& seller) {
    // A second Open while the question is shown is ignored, so the buyer, the seller and
    // returnMode_ stay those of the first.
    if (!screen_ || open_) return;
    buyer_ = &buyer;
    seller_ = &seller;
    panels_ = std::make_unique<TActiveList>();
    answer_ = -1;
    pendingPanels_ = 0;
    closed_ = false;
    open_ = true;
    screen_->Screen = game.BackSprite;
    screen_->Start();
    // returnMode_ is filled here and handed to HandBack in Close.
    OpenOver(game, KOV_MODE(YesNoTick), returnMode_);
    game.KeyBuffer.StartRec();
    panels_->AddObject("YESNO", *screen_);
    panels_->AddObject("BACKFRAME", *screen_);
    if (TGUIVisObject* list = screen_->FindVisible("YESNO")) screen_->ActiveObject = list;
    ShowPanels();
}

// The page's panels come in with the hand on the first button of its list, so that Enter or the
// controller's button answers at once, as the button shows.
void YesNoQuestion::ShowPanels() {
    panels_->EnableAll(true);
    if (auto* list = dynamic_cast<TButtonList*>(screen_->ActiveObject)) list->PointAt(0, *screen_);
}

void YesNoQuestion::Tick(Game& game) {
    if (!open_ || !screen_) return;
    // A new page comes in once the old one has left.
    if (!panels_->Shown && pendingPanels_ <= 0) ShowPanels();
    // Reset before each update, so only an event raised in this step is acted on; a later event in
    // the same update overwrites an earlier one.
    request_ = Request::None;
    screen_->Update();
    // What the buttons asked for is done after the screen's tick, never inside it.
    switch (request_) {
    case Request::Yes:
        // answer_ is 0 for yes and 1 for no. OK and the exit key leave it as it was.
        answer_ = 0;
        Buy(game);
        break;
    case Request::No:
        answer_ = 1;
        CloseWith(game, kRefused);
        break;
    case Request::Ok:
        CloseWith(game, kRefused);
        break;
    case Request::Exit:
        Close(game);
        break;
    case Request::None:
        break;
    }
    if (open_) game.PresentFrame();
}

void YesNoQuestion::ScrollDone(const std::string& name, bool scrolledIn) {
    if (scrolledIn || !screen_) return;
    if (TGUIVisObject* object = screen_->FindVisible(name)) object->Reset();
    // Each panel that finishes scrolling out lowers the count by one; Tick shows the next page
    // once it is zero or below.
    --pendingPanels_;
}

void YesNoQuestion::Event(const std::string& name, int32_t value) {
    // Values 1 and 2 both count as choosing the button.
    if (!open_ || (value != 1 && value != 2)) return; // 3: the pointer came onto a button
    if (EqualsIgnoreCase(name, "YES")) request_ = Request::Yes;
    else if (EqualsIgnoreCase(name, "NO")) request_ = Request::No;
    else if (EqualsIgnoreCase(name, "OK")) request_ = Request::Ok;
}

void YesNoQuestion::Buy(Game& game) {
    // A missing buyer is handled the same way as a buyer short of gold.
    if (!buyer_ || buyer_->stats.gold < kCandlePrice) {
        // Short of gold: the question leaves and the message comes in its place.
        if (panels_->Contains("ENOUGH")) return;
        // The count Clear returns becomes the number of ScrollDone reports Tick waits for before
        // ENOUGH and OKLIST come in.
        pendingPanels_ = panels_->Clear();
        panels_->AddObject("ENOUGH", *screen_);
        panels_->AddObject("OKLIST", *screen_);
        if (TGUIVisObject* ok = screen_->FindVisible("OKLIST")) screen_->ActiveObject = ok;
        return;
    }
    // The world variables record the purchase; they are set only when a world is loaded.
    if (game.World) {
        game.World->variables.Assign("candleman = 1");
        game.World->variables.Assign("candle = 1");
    }
    if (seller_) {
        // The seller goes back to his rounds.
        seller_->talkPending = 0;
        seller_->pinned = 0;
        seller_->returnToDefault = 1;
        seller_->actionTicks = 100;
    }
    // The gold check above keeps the result from going below zero before the 16-bit cast.
    buyer_->stats.gold = uint16_t(buyer_->stats.gold - kCandlePrice);
    // The candle is looked up by the name "candle" in the current item catalogue.
    if (tItemmList* catalogue = ItemCatalogueOf(game)) GetItem(buyer_->stats, *catalogue, "candle", 1);
    CloseWith(game, kBought);
}

void YesNoQuestion::CloseWith(Game& game, const std::string& text) {
    // The text is shown only after the screen is closed and the previous mode handed back.
    Close(game);
    if (game.Displays) game.Displays->ShowTextCentred(text);
}

void YesNoQuestion::Close(Game& game) {
    if (!open_) return;
    open_ = false;
    // forceclear is used rather than Clear and nothing waits on pending panels, because no further
    // tick of this screen follows.
    panels_->forceclear();
    // One last picture without the panels, then the play comes back.
    screen_->drawbackground();
    HandBack(game, returnMode_);
    // closed_ records that the question has ended; Open resets it.
    closed_ = true;
    screen_->Stop();
    game.KeyBuffer.StopRec();
    game.KeyBuffer.ClearKey();
    panels_.reset();
    buyer_ = nullptr;
    seller_ = nullptr;
}

// Mode procedure: forwards each step to the single YesNoQuestion in Game's screens.
void YesNoTick(Game& game) { game.screens->yesNo.Tick(game); }

} // namespace kov
