// kovrant-tool gui-preview FILE SECTION OUT.png [--ticks N] [--show NAMES] [--objects] [--data DIR]: builds a screen from
// a description file and draws it as the game would, for laying out screens. FILE is a file on disk (its
// pictures are looked for beside it first) or the name of a description file of the data folder's item
// archive. Without --ticks the screen runs until every panel stands still. --show NAME,NAME enables
// those objects first, as the screen's owner does when it shows its panels (--show ALL: every object).
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"

#include "gui/Buttons.h"
#include "gui/Gui.h"
#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "platform/Files.h"
#include "platform/Png.h"
#include "render/Sprites.h"
#include "world/PlayContext.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace kov::tool {
namespace {

// Only visible objects are treated as TGUIVisObject; one that is enabled and still scrolling keeps
// the preview ticking.
bool AnyPanelMoving(const TGUI& gui) {
    for (const auto& object : gui.Objects()) {
        if (!object->IsVisible()) continue;
        const auto& o = static_cast<const TGUIVisObject&>(*object);
        if (o.Enabled && o.Scrolling()) return true;
    }
    return false;
}

// Invisible objects are listed as value holders (an integer, a quoted string, or blank), and
// visible ones with their enabled state, position, size and shown text; button lists also list
// each of their buttons.
void PrintObjects(const TGUI& gui) {
    std::printf("screen %s (%s)%s%s\n", gui.Header.c_str(), gui.FileName.c_str(),
                gui.ActiveObject ? ", active " : "", gui.ActiveObject ? gui.ActiveObject->Name.c_str() : "");
    for (const auto& object : gui.Objects()) {
        if (!object->IsVisible()) {
            const auto* integer = dynamic_cast<const TInteger*>(object.get());
            const auto* text = dynamic_cast<const TString*>(object.get());
            // The temporary strings from to_string and the concatenation last until the end of the
            // full expression, so the c_str pointers stay valid during printf.
            std::printf("  %-10s %-20s = %s\n", object->KindName(), object->Name.c_str(),
                        integer ? std::to_string(integer->Value()).c_str()
                                : (text ? ("\"" + text->value + "\"").c_str() : ""));
            continue;
        }
        const auto& o = static_cast<const TGUIVisObject&>(*object);
        std::printf("  %-10s %-20s %s at %d,%d size %dx%d", o.KindName(), o.Name.c_str(),
                    o.Enabled ? "enabled " : "disabled", o.Left, o.Top, o.Width, o.Height);
        const std::string text = o.ShownText();
        if (!text.empty()) std::printf(" text \"%s\"", text.c_str());
        std::printf("\n");
        if (const auto* list = dynamic_cast<const TButtonList*>(&o))
            for (int i = 0; i < list->Count(); ++i) {
                const TButton* b = list->Button(i);
                std::printf("    button   %-20s at %d,%d size %dx%d\n", b->Name.c_str(), b->Left, b->Top,
                            b->Width, b->Height);
            }
    }
}

// The steps are: parse options, load the screen from a disk file or the item archive, enable the
// --show objects, tick the screen, write the PNG, optionally list the objects, then replay the
// captured log.
int GuiPreview(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string dataDir;
    int ticks = -1;
    bool objects = false;
    std::string show;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data") {
            if (i + 1 >= args.size()) return Fail("--data needs a folder");
            dataDir = args[++i];
        } else if (args[i] == "--ticks") {
            if (i + 1 >= args.size()) return Fail("--ticks needs a number");
            try {
                // std::stoi throws on text with no leading number, which lands in the catch; text
                // with a leading number, such as "12abc", is read as 12.
                ticks = std::stoi(args[++i]);
            } catch (...) {
                return Fail("--ticks needs a number, not \"" + args[i] + "\"");
            }
            if (ticks < 0) return Fail("--ticks needs a number of 0 or more");
        } else if (args[i] == "--show") {
            if (i + 1 >= args.size()) return Fail("--show needs object names");
            show = args[++i];
        } else if (args[i] == "--objects") {
            objects = true;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3)
        return Fail("usage: gui-preview FILE SECTION OUT.png [--ticks N] [--show NAMES] [--objects] [--data DIR]");
    const std::string& file = positional[0];
    const std::string& section = positional[1];
    const std::string& outPath = positional[2];
    // Without --data, DefaultDataDir picks the data folder.
    if (dataDir.empty()) dataDir = DefaultDataDir();

    // Log lines stay captured for the whole command: they give the reason on the screen-missing
    // failure and are replayed only when the command succeeds.
    LogCapture log;
    std::unique_ptr<tStuff> archive;
    // The item archive is optional; when it cannot be resolved, files.archive stays null.
    if (const std::string path = files::Resolve(dataDir, kItemArchiveName); !path.empty())
        archive = tStuff::Create(path);
    GuiFiles files;
    files.archive = archive.get();
    files.dataDir = dataDir;

    std::unique_ptr<TGUI> gui;
    std::error_code error;
    // A file on disk is tried first, and its folder becomes authorDir so that pictures beside it
    // are found first; a bare file name gives ".".
    if (std::filesystem::is_regular_file(file, error)) {
        std::vector<uint8_t> bytes;
        if (!files::ReadAll(file, bytes)) return Fail(file + ": cannot be read");
        files.authorDir = std::filesystem::path(file).parent_path().string();
        if (files.authorDir.empty()) files.authorDir = ".";
        gui = LoadGUIText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), files,
                          file, section);
    } else {
        // Otherwise the name is looked up through LoadGUI, and a null result ends the command.
        gui = LoadGUI(files, file, section);
        if (!gui) return Fail(file + ": not a file, and not in the item archive of " + dataDir);
    }
    // A screen with no objects and no fonts is taken to mean the section was not in the file.
    if (gui->Objects().empty() && gui->Fonts.Count() == 0)
        return Fail(log.Reason(file, "no screen " + CleanGuiLine(section) + " in the file"));

    if (!show.empty()) {
        std::vector<std::string> names;
        // The loop splits on commas and runs while at <= size, so "A,B" gives "A" and "B" and a
        // trailing comma adds an empty name.
        for (size_t at = 0; at <= show.size();) {
            const size_t comma = std::min(show.find(',', at), show.size());
            names.push_back(show.substr(at, comma - at));
            at = comma + 1;
        }
        for (const auto& object : gui->Objects()) {
            auto* visible = dynamic_cast<TGUIVisObject*>(object.get());
            if (!visible) continue;
            for (const std::string& name : names)
                if (EqualsUpper(name, "ALL") || EqualsUpper(name, object->Name))
                    visible->Enabled = visible->LoadedEnabled = true;
        }
    }
    TSprite screen;
    // The screen is drawn on a 640 x 480 sprite.
    CreateSprite(screen, 640, 480, true);
    gui->Screen = screen;
    gui->Start();
    // Until every panel stands still (a screen that never settles stops after a minute of ticks).
    const int limit = ticks >= 0 ? ticks : 40 * 60;
    int ran = 0;
    // Without --ticks, at least one Update runs and ticking goes on while any panel moves; with
    // --ticks 0, none run.
    while (ran < limit && (ticks >= 0 || ran == 0 || AnyPanelMoving(*gui))) {
        gui->Update();
        ++ran;
    }
    // The PNG is written straight from the surface's first row, using its pitch as the row stride.
    if (!png::Write565(outPath, screen.Width, screen.Height, screen.Surface->Row(0), screen.Surface->pitch))
        return Fail(outPath + ": cannot be written");
    // The listing is printed after the ticks, so it shows the same state that was drawn.
    if (objects) {
        std::printf("after %d ticks\n", ran);
        PrintObjects(*gui);
    }
    log.Replay();
    return 0;
}

} // namespace

// Registering with the command list makes gui-preview available to the tool's command line.
KOVRANT_TOOL_COMMAND("gui-preview", "FILE SECTION OUT.png [--ticks N] [--show NAMES] [--objects] [--data DIR]",
                     "draw a GUI screen from a description file, for laying out screens", GuiPreview);

} // namespace kov::tool
