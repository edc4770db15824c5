/*
 * Snapshots the running game as one JSON object for a state dump. A private Json writer appends
 * tokens to its text and remembers whether the next token needs a comma, so callers only emit keys
 * and values in order. StateDumpJson walks the game from the top down: mode and clocks, menu and
 * title state, level, camera, world objects, hero, world variables, text display, the running GUI
 * screen through WriteScreenObject, music and recent sounds. Where a part is absent it writes
 * null, an empty array or an empty object. WriteStateDump turns the text into bytes for
 * WriteAtomic.
 */
#include "shell/StateDump.h"

#include "actors/Boss.h"
#include "actors/MonsterBehaviours.h"
#include "actors/PlayerActions.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "gui/Buttons.h"
#include "gui/Gui.h"
#include "gui/TextDisplays.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "shell/screens/Screens.h"
#include "world/World.h"

#include <cstdio>

namespace kov {
namespace {

// A small JSON writer: enough for flat objects, arrays and strings.
class Json {
public:
    // The output built so far; StateDumpJson appends a final newline and returns it.
    std::string text;

    // Writes a quoted name and a colon, then clears the comma flag so the value that follows joins
    // the key with no comma: Open('{'), Key("a"), Number(1), Key("b") yields {"a":1,"b":.
    void Key(const char* name) {
        Separator();
        String(name);
        text += ':';
        needComma_ = false;
    }
    void String(std::string_view value) {
        Separator();
        text += '"';
        for (char c : value) {
            switch (c) {
            case '"': text += "\\\""; break;
            case '\\': text += "\\\\"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    text += escaped;
                } else {
                    text += c;
                }
            }
        }
        text += '"';
        needComma_ = true;
    }
    void Number(int64_t value) {
        Separator();
        text += std::to_string(value);
        needComma_ = true;
    }
    void Null() {
        Separator();
        text += "null";
        needComma_ = true;
    }
    void Bool(bool value) {
        Separator();
        text += value ? "true" : "false";
        needComma_ = true;
    }
    // One "key": value pair of an object.
    void Field(const char* key, std::string_view value) {
        Key(key);
        String(value);
    }
    void Field(const char* key, int64_t value) {
        Key(key);
        Number(value);
    }
    void Flag(const char* key, bool value) {
        Key(key);
        Bool(value);
    }
    // The bracket goes after any pending comma, and the flag is then cleared so the first element
    // gets none.
    void Open(char bracket) {
        Separator();
        text += bracket;
        needComma_ = false;
    }
    // No comma is written before a closing bracket, and the flag is set so the next sibling gets
    // one; brackets are not matched here, so each Open needs its own Close from the caller.
    void Close(char bracket) {
        text += bracket;
        needComma_ = true;
    }

private:
    // The only place commas are written: before any key, value or opening bracket that follows a
    // finished value.
    void Separator() {
        if (needComma_) text += ',';
        needComma_ = false;
    }
    bool needComma_ = false;
};

// A GUI object as a player sees it. A button list has every button by name ("101ID0|Short Sword" for an
// item), marked when equipped.
void WriteScreenObject(Json& json, const TGUIVisObject& o) {
    json.Open('{');
    json.Field("name", o.Name);
    json.Field("kind", o.KindName());
    json.Flag("enabled", o.Enabled);
    json.Field("x", o.Left);
    json.Field("y", o.Top);
    json.Field("text", o.ShownText());
    // Only button lists add a "buttons" array; other objects keep the six common fields.
    if (const auto* list = dynamic_cast<const TButtonList*>(&o)) {
        json.Key("buttons");
        json.Open('[');
        for (int i = 0; i < list->Count(); ++i) {
            json.Open('{');
            json.Field("name", list->Button(i)->Name);
            json.Flag("marked", list->Button(i)->Marked);
            json.Close('}');
        }
        json.Close(']');
    }
    json.Close('}');
}

} // namespace

// Every top-level key is written in a fixed order even without a world, so a reader can rely on
// each key being present.
std::string StateDumpJson(const Game& game) {
    Json json;
    json.Open('{');
    json.Key("mode");
    // Without a mode, an empty string is written rather than null.
    json.String(game.GameMode ? game.GameMode.name : "");
    json.Key("ms");
    json.Number(game.platform.clock->TickCount());
    json.Key("frames");
    // FramesPresented is converted to int64_t, the only type Number takes.
    json.Number(int64_t(game.platform.display->FramesPresented()));
    json.Key("gameInProgress");
    json.Bool(game.GameInProgress);
    json.Key("menuItem");
    json.Number(game.screens->menus.Item());
    json.Key("titleStage");
    json.Number(game.screens->title.Stage());
    json.Key("musicEnabled");
    json.Bool(game.MediaPlayer1 && game.MediaPlayer1->MusicEnabled);
    json.Key("soundEnabled");
    json.Bool(game.SoundEnabled);
    // Without a world, level is null too, and "level" is written as null.
    const tworld* world = game.World.get();
    const tlevel* level = world ? world->current.get() : nullptr;
    json.Key("level");
    if (level) {
        const TLevelInfo& info = level->info;
        json.Open('{');
        // The seven level texts are written in this table's order; the pointers point into info,
        // which stays alive for the whole block.
        const std::pair<const char*, const std::string*> names[] = {
            {"map", &info.map},   {"tileset", &info.tileset}, {"music", &info.music}, {"left", &info.left},
            {"right", &info.right}, {"up", &info.up},         {"down", &info.down},
        };
        for (const auto& [key, value] : names) {
            json.Key(key);
            json.String(*value);
        }
        // Map size in cells and in pixels each go as a two-element [width, height] array.
        json.Key("cells");
        json.Open('[');
        json.Number(level->mapWidth);
        json.Number(level->mapHeight);
        json.Close(']');
        json.Key("pixels");
        json.Open('[');
        json.Number(level->pixelWidth);
        json.Number(level->pixelHeight);
        json.Close(']');
        json.Close('}');
    } else {
        json.Null();
    }
    json.Key("camera");
    json.Open('[');
    json.Number(game.CameraX);
    json.Number(game.CameraY);
    json.Close(']');
    json.Key("view");
    json.Open('[');
    json.Number(game.ViewX);
    json.Number(game.ViewY);
    json.Close(']');
    json.Key("objects");
    json.Open('[');
    // With no world, "objects" is an empty array.
    if (world) {
        world->objects.ForEach([&](const tobj& object) {
            json.Open('{');
            json.Key("class");
            json.String(object.ClassName());
            json.Key("id");
            json.Number(object.id);
            json.Key("x");
            json.Number(object.x);
            json.Key("y");
            json.Number(object.y);
            json.Key("keep");
            json.Number(object.keep);
            json.Key("levelBound");
            // LevelBound is written as a boolean, any nonzero value being true.
            json.Bool(object.LevelBound != 0);
            // The monster and boss casts are independent, so an object that passes both gets both
            // sets of fields.
            if (const auto* monster = dynamic_cast<const tMonster*>(&object)) {
                json.Key("type");
                json.String(monster->typeName);
                json.Key("behaviour");
                // A monster with no action writes an empty behaviour name rather than null.
                json.String(monster->action ? monster->action->ClassName() : "");
                json.Key("hitPoints");
                json.Number(monster->hitPoints);
                json.Key("facing");
                json.Number(monster->facing);
            }
            if (const auto* boss = dynamic_cast<const tBoss*>(&object)) {
                json.Key("state");
                json.String(tBoss::StateName(boss->state));
                json.Key("step");
                json.Number(boss->step);
            }
            json.Close('}');
        });
    }
    json.Close(']');
    json.Key("hero");
    // FindHero is only asked when a world exists; a missing hero gives "hero": null.
    if (const tPlayer* hero = world ? FindHero(game) : nullptr) {
        json.Open('{');
        const PlayerStats& stats = hero->stats;
        // The ten numeric hero fields are written in this table's order.
        const std::pair<const char*, int64_t> numbers[] = {
            {"x", hero->x}, {"y", hero->y}, {"facing", hero->facing}, {"hitPoints", stats.hitPoints},
            {"maxHitPoints", stats.maxHitPoints}, {"magic", stats.magic}, {"maxMagic", stats.maxMagic},
            {"gold", stats.gold}, {"level", stats.level}, {"experience", stats.experience}};
        for (const auto& [key, value] : numbers) {
            json.Key(key);
            json.Number(value);
        }
        json.Key("action");
        json.String(hero->action ? hero->action->ClassName() : "");
        json.Key("dead");
        json.Bool(hero->dead);
        json.Key("equipment");
        json.Open('[');
        // Equipment is a bare array of item numbers in the order they are stored.
        for (uint16_t number : stats.equipment.numbers) json.Number(number);
        json.Close(']');
        json.Key("inventory");
        json.Open('[');
        for (const tItemInformation& item : stats.PlayerResourceList) {
            json.Open('{');
            json.Key("name");
            json.String(item.ResourceName);
            json.Key("quantity");
            json.Number(item.Quantity);
            json.Close('}');
        }
        json.Close(']');
        json.Key("message");
        // The message text is written only while showMessage is set; otherwise the value is "".
        json.String(stats.showMessage ? stats.messageText : std::string());
        json.Close('}');
    } else {
        json.Null();
    }
    json.Key("variables");
    json.Open('{');
    if (world) {
        // Each variable's name becomes a key and its kind picks the JSON type: boolean, number or
        // string.
        world->variables.ForEach([&](const VarNode& variable) {
            json.Key(variable.name.c_str());
            switch (variable.kind) {
            case VarKind::Boolean:
                json.Bool(variable.boolean);
                break;
            case VarKind::Integer:
                json.Number(variable.integer);
                break;
            case VarKind::String:
                json.String(variable.text);
                break;
            }
        });
    }
    json.Close('}');
    json.Key("display");
    // A display of kind None counts as no display and is written as null.
    if (game.Displays && game.Displays->Kind() != TextDisplayKind::None) {
        json.Open('{');
        json.Key("kind");
        json.String(TextDisplayKindName(game.Displays->Kind()));
        json.Key("text");
        json.String(game.Displays->Text());
        json.Close('}');
    } else {
        json.Null();
    }
    json.Key("screen");
    // Only a running GUI reports its screen; otherwise "screen" is null.
    if (const TGUI* screen = game.Gui.Running ? game.Gui.Current : nullptr) {
        // The running GUI screen as a player sees it: its objects in drawing order.
        json.Open('{');
        json.Key("header");
        json.String(screen->Header);
        json.Key("active");
        if (screen->ActiveObject)
            json.String(screen->ActiveObject->Name);
        else
            json.Null();
        // The "page" key appears only when the running screen is the inventory's own.
        if (screen == game.screens->inventory.Screen()) {
            // The inventory's page: "items", "magic", "weapons", "status", "options" or "none".
            json.Key("page");
            json.String(Inventory::PageName(game.screens->inventory.CurrentPage()));
        }
        json.Key("objects");
        json.Open('[');
        for (const auto& object : screen->Objects()) {
            // Hidden objects are left out; visible ones are cast to TGUIVisObject for
            // WriteScreenObject.
            if (!object->IsVisible()) continue;
            WriteScreenObject(json, static_cast<const TGUIVisObject&>(*object));
        }
        json.Close(']');
        json.Close('}');
    } else {
        json.Null();
    }
    json.Key("music");
    // With no media player, "music" is an empty string.
    json.String(game.MediaPlayer1 ? game.MediaPlayer1->CurrentFile() : std::string());
    json.Key("sounds");
    json.Open('[');
    if (game.SoundList) {
        // Passes 8 to LastPlayed; each returned sound becomes an object with its name, pan and ms.
        for (const PlayedSound& sound : game.SoundList->LastPlayed(8)) {
            json.Open('{');
            json.Field("name", sound.name);
            json.Field("pan", sound.pan);
            json.Field("ms", sound.ms);
            json.Close('}');
        }
    }
    json.Close(']');
    json.Close('}');
    json.text += '\n';
    return json.text;
}

// The text is copied into a byte vector because that is what WriteAtomic takes; a failed write is
// logged with the path and returns false.
bool WriteStateDump(const Game& game, const std::string& path) {
    const std::string text = StateDumpJson(game);
    if (files::WriteAtomic(path, std::vector<uint8_t>(text.begin(), text.end()))) return true;
    Logf("%s: the state dump cannot be written", path.c_str());
    return false;
}

} // namespace kov
