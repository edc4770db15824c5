#include "shell/screens/HelpPages.h"

#include "core/StringUtils.h"
#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "shell/Game.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"

#include <algorithm>
#include <cctype>

namespace kov {
namespace {

constexpr const char* kHeader = "[HELPSCREEN]";
constexpr int kJoyQuietTicks = 3; // a stick or button counts again after this many ticks without input

// The page an object belongs to: n for a name "PAGEn_...", 0 for objects on every page.
int PageOf(const std::string& name) {
    if (name.size() < 6) return 0;
    for (size_t i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "PAGE"[i]) return 0;
    size_t end = 4;
    int page = 0;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) && page < 1000)
        page = page * 10 + (name[end++] - '0');
    return end > 4 && end < name.size() && name[end] == '_' ? page : 0;
}

} // namespace

void HelpPages::Build(Game& game, const std::string& fileName) {
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    HelpScreenShown = LoadGUI(files, fileName, kHeader);
    if (!HelpScreenShown) {
        Log(fileName + ": cannot be read; there is no help screen");
        return;
    }
    TGUI& screen = *HelpScreenShown;
    screen.Play = &game;
    screen.Screen = game.BackSprite;
    pages_ = 0;
    for (const auto& object : screen.Objects()) pages_ = std::max(pages_, PageOf(object->Name));
    screen.OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string&) {
        if (value != 1 && value != 2) return; // the pointer coming onto a button
        if (kind == KindScreen && EqualsIgnoreCase(name, "MAIN")) request_ = Request::Close;
        else if (EqualsIgnoreCase(name, "BACK")) request_ = Request::Back;
        else if (EqualsIgnoreCase(name, "NEXT")) request_ = Request::Next;
        else if (EqualsIgnoreCase(name, "CLOSE")) request_ = Request::Close;
    };
    screen.OnKey = [this](const std::string&, int32_t, uint8_t key) { OnKey(key); };
    screen.OnExit = [this] { request_ = Request::Close; };
}

void HelpPages::Show(Game& game) {
    if (!HelpScreenShown || open_) return;
    open_ = true;
    request_ = Request::None;
    joyQuietTicks_ = 0; // a button still held from the menu does not turn a page
    HelpScreenShown->Screen = game.BackSprite;
    OpenOver(game, KOV_MODE(HelpScreenMode), HelpReturnMode);
    HelpScreenShown->Start();
    ShowPage(1);
    game.KeyBuffer.StartRec();
}

void HelpPages::Close(Game& game) {
    if (!open_) return;
    open_ = false;
    HelpScreenShown->Stop();
    HandBack(game, HelpReturnMode);
    game.KeyBuffer.StopRec();
}

void HelpPages::Step(Game& game) {
    if (!open_) return;
    request_ = Request::None;
    HelpScreenShown->Update();
    ReadJoystick();
    Act(game);
    if (open_) game.PresentFrame();
}

void HelpPages::OnKey(uint8_t key) {
    switch (key) {
    case vk::Right:
    case vk::Down:
    case vk::Next:
    case vk::Space:
    case vk::Return:
        request_ = Request::Next;
        break;
    case vk::Left:
    case vk::Up:
    case vk::Prior:
        request_ = Request::Back;
        break;
    default:
        request_ = Request::Close;
        break;
    }
}

// The stick left and right and buttons 1 and 3 turn the pages, once per push: the screen reports a held
// stick every other tick, so a push counts only after a few quiet ticks.
void HelpPages::ReadJoystick() {
    const TGUI& screen = *HelpScreenShown;
    const int direction = screen.JoyDirection, button = screen.JoyButton;
    if (!direction && !button) {
        ++joyQuietTicks_;
        return;
    }
    const bool fresh = joyQuietTicks_ >= kJoyQuietTicks;
    joyQuietTicks_ = 0;
    if (!fresh || request_ != Request::None) return;
    if (direction == 6 || button == 3) request_ = Request::Next;
    if (direction == 4 || button == 1) request_ = Request::Back;
}

void HelpPages::Act(Game& game) {
    switch (request_) {
    case Request::Back:
        if (page_ > 1) ShowPage(page_ - 1);
        break;
    case Request::Next:
        if (page_ < pages_) ShowPage(page_ + 1);
        else Close(game);
        break;
    case Request::Close:
        Close(game);
        break;
    case Request::None:
        break;
    }
    request_ = Request::None;
}

void HelpPages::ShowPage(int page) {
    page_ = std::clamp(page, 1, std::max(pages_, 1));
    TGUI& screen = *HelpScreenShown;
    for (const auto& object : screen.Objects()) {
        if (!object->IsVisible()) continue;
        const int of = PageOf(object->Name);
        if (of) static_cast<TGUIVisObject&>(*object).Enabled = of == page_;
    }
    if (auto* number = dynamic_cast<TTextBox*>(screen.FindVisible("PAGENUMBER"))) {
        number->SetText("PAGE " + std::to_string(page_) + " OF " + std::to_string(std::max(pages_, 1)));
        number->UpdateText();
    }
}

void HelpScreenMode(Game& game) { game.screens->help.Step(game); }

} // namespace kov
