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
#include <array>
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

// A line of the controls pages that names inputs of play actions: its key column as the help file gives
// it with the default inputs, the actions it names in that column and the words that follow them there.
struct BoundLine {
    std::string_view shipped;
    bool pad; // controller inputs, else keys
    std::array<PlayAction, 4> actions;
    size_t count;
    std::string_view after;
};
using A = PlayAction;
constexpr BoundLine kBoundLines[] = {
    {"ARROW KEYS, NUMBER PAD", false, {A::Up, A::Left, A::Down, A::Right}, 4, ", NUMBER PAD"},
    {"X, HELD", false, {A::Run}, 1, ", HELD"},
    {"SPACE", false, {A::Lift}, 1, ""},
    {"SPACE AND A DIRECTION", false, {A::Lift}, 1, " AND A DIRECTION"},
    {"CTRL", false, {A::Sword}, 1, ""},
    {"ALT", false, {A::Tool}, 1, ""},
    {"M / S", false, {A::Music, A::Sound}, 2, ""},
    {"F1", false, {A::Help}, 1, ""},
    {"BUTTON 3, X", true, {A::Lift, A::Sword}, 2, ""},
    {"BUTTON 1, A", true, {A::Tool}, 1, ""},
    {"BUTTON 4, Y", true, {A::Run}, 1, ""},
};

// The key column ends where a run of two blanks begins; the description starts after the blanks.
std::string_view KeyColumn(std::string_view line) {
    return line.substr(0, std::min(line.find("  "), line.size()));
}

const BoundLine* BoundLineOf(std::string_view line) {
    const std::string_view column = KeyColumn(line);
    for (const BoundLine& bound : kBoundLines)
        if (column == bound.shipped && column.size() < line.size()) return &bound;
    return nullptr;
}

// The labels of the line's inputs, each once, joined by " / ".
std::string InputLabels(const BoundLine& bound, const TControls& controls) {
    std::vector<std::string> labels;
    for (size_t i = 0; i < bound.count; ++i) {
        const Binding& binding = controls.Of(bound.actions[i]);
        std::string label = bound.pad ? PadLabel(binding.pad) : KeyLabel(binding.key);
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(std::move(label));
    }
    std::string text;
    for (const std::string& label : labels) text += (text.empty() ? "" : " / ") + label;
    return text;
}

bool AllDefault(const BoundLine& bound, const TControls& controls) {
    for (size_t i = 0; i < bound.count; ++i) {
        const Binding& now = controls.Of(bound.actions[i]);
        const Binding& shipped = TControls::Defaults().Of(bound.actions[i]);
        if (bound.pad ? !(now.pad == shipped.pad) : now.key != shipped.key) return false;
    }
    return true;
}

} // namespace

std::string BoundHelpLine(const std::string& line, const TControls& controls, size_t maxChars) {
    const BoundLine* bound = BoundLineOf(line);
    if (!bound || AllDefault(*bound, controls)) return line;
    const size_t descriptionAt = line.find_first_not_of(' ', bound->shipped.size());
    if (descriptionAt == std::string::npos) return line;
    const std::string labels = InputLabels(*bound, controls);
    // The description stays in its column unless the new inputs need the room; two blanks keep them apart.
    auto compose = [&](const std::string& column) {
        const size_t width = std::max(descriptionAt, column.size() + 2);
        return column + std::string(width - column.size(), ' ') + line.substr(descriptionAt);
    };
    std::string text = compose(labels + std::string(bound->after));
    // A line longer than the box would wrap onto the next: the words after the inputs go first, then the end.
    if (text.size() > maxChars) text = compose(labels);
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}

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
    boundTexts_.clear();
    for (const auto& object : screen.Objects()) {
        pages_ = std::max(pages_, PageOf(object->Name));
        if (auto* box = dynamic_cast<TTextBox*>(object.get());
            box && PageOf(box->Name) && BoundLineOf(box->Text))
            boundTexts_.push_back(BoundText{box, box->Text});
    }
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
    ShowBindings(game.Controls);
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
// button every other tick, so a push counts only after a few quiet ticks, and a held stick's repeats
// count not at all.
void HelpPages::ReadJoystick() {
    const TGUI& screen = *HelpScreenShown;
    const int direction = screen.JoyRepeated ? 0 : screen.JoyDirection, button = screen.JoyButton;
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

void HelpPages::ShowBindings(const TControls& controls) {
    for (const BoundText& line : boundTexts_) {
        const size_t maxChars = line.box->NChars > 0 ? size_t(line.box->NChars) : line.shipped.size();
        const std::string text =
            BoundHelpLine(line.shipped, controls, std::max(maxChars, line.shipped.size()));
        if (text == line.box->Text) continue;
        line.box->SetText(text);
        line.box->UpdateText();
    }
}

void HelpScreenMode(Game& game) { game.screens->help.Step(game); }

} // namespace kov
