#include "actors/SavedGames.h"

#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "core/StringUtils.h"
#include "items/PlayerStatus.h"
#include "items/SavedGame.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "world/PlayContext.h"
#include "world/World.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace kov {
namespace {

// The N-th save of the process (KOVRANT_TEST_KILL_SAVE=N) dies half-way through its file.
std::function<bool()> KillHook() {
    static int saves = 0;
    ++saves;
    const char* wanted = std::getenv("KOVRANT_TEST_KILL_SAVE");
    if (!wanted || std::atoi(wanted) != saves) return {};
    return [] {
        Log("KOVRANT_TEST_KILL_SAVE: the process dies half-way through this save");
        std::raise(SIGKILL);
        return false;
    };
}

// The map a level's header names ("map = town"), read without running the header.
std::string HeaderMap(std::string_view header) {
    while (!header.empty()) {
        const size_t end = header.find('\n');
        const std::string_view line = Trim(header.substr(0, end));
        header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        if (key != "map" && key != "mapp") continue;
        std::string_view value = Trim(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

// Whether the saved level exists and the saved place lies on its map; "" or the reason.
std::string CheckSavedPlace(const PlayContext& play, const SavedGame& game) {
    if (game.levelName.empty()) return "names no level";
    std::span<const uint8_t> header;
    if (!play.DataArchive || !play.DataArchive->Entry(game.levelName + ".lvl", header))
        return "names a level this game does not have (" + game.levelName + ")";
    const std::string mapName = HeaderMap(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    std::span<const uint8_t> mapBytes;
    if (mapName.empty() || !play.DataArchive->Entry(mapName + ".map", mapBytes))
        return {}; // the level change reports a level without a map as it always does
    const tlevel map(mapBytes, mapName + ".map", nullptr);
    if (game.player.startX >= map.pixelWidth || game.player.startY >= map.pixelHeight)
        return "puts the hero outside the map of " + game.levelName;
    return {};
}

// The props of the sword, the tool and the item in hand, as equipping them makes them.
void RebuildEquippedProps(PlayContext& play, tPlayer& hero) {
    PlayerStats& stats = hero.stats;
    auto prop = [&](uint16_t number) -> std::unique_ptr<tProp> {
        tItemInformation* item = number ? stats.PlayerResourceList.FindItemNumber(number) : nullptr;
        if (!item) return nullptr;
        LoadItemImages(play, *item);
        return std::make_unique<tProp>(stats.PlayerResourceList, *item);
    };
    hero.SetAttackWeapon(play, prop(stats.equipment.Sword()));
    hero.SetToolItem(play, prop(stats.equipment.Tool()));
    const tItemInformation* tool = stats.PlayerResourceList.FindItemNumber(stats.equipment.Tool());
    stats.images.toolIcon = tool && stats.equipment.Tool() ? tool->Images[tProp::kIconImage] : TSprite{};
    hero.SetUseItem(play, prop(stats.equipment.Item()));
}

} // namespace

std::string SaveGame(PlayContext& play, const std::string& path, const tvarlist& variables, tPlayer& hero) {
    (void)play;
    const int32_t ammo = hero.toolProp && hero.toolProp->Info().Ammo >= 1 ? hero.toolProp->Info().Ammo : 0;
    const std::vector<std::string> lines = SavedGameText(hero.x, hero.y, hero.stats, ammo, variables);
    std::vector<uint8_t> bytes;
    if (!SavedGameRecords(lines, bytes)) {
        Logf("%s: a line of the saved game is longer than 255 characters; nothing was written", path.c_str());
        return "a line of it is too long to be saved";
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            Logf("%s: the folder cannot be made: %s", folder.c_str(), error.message().c_str());
            return "its folder cannot be made (" + error.message() + ")";
        }
    }
    std::string why;
    files::WriteOptions options;
    options.why = &why;
    options.halfway = KillHook();
    if (!files::WriteAtomic(path, bytes, options)) return "it cannot be written (" + why + ")";
    return {};
}

std::string LoadGame(PlayContext& play, tPlayer& hero, const std::string& path) {
    SavedGame game;
    std::string why;
    if (!ReadSavedGame(path, game, why) || !(why = CheckSavedPlace(play, game)).empty()) {
        Logf("%s: saved game %s; nothing was loaded", path.c_str(), why.c_str());
        return why;
    }
    // From here on the file is known to be sound.
    hero.SetAttackWeapon(play, nullptr);
    hero.SetToolItem(play, nullptr);
    hero.SetUseItem(play, nullptr);
    std::vector<EquipChange> changes;
    ApplySavedGame(play, hero.stats, game, changes);
    RebuildEquippedProps(play, hero);
    // Whatever he was doing in the old game ends: nothing in his hands, standing, controls back.
    hero.dead = false;
    hero.holding = false;
    hero.heldSprite = TSprite{};
    hero.controlsEnabled = hero.clipEnabled = hero.actionsEnabled = true;
    hero.stats.showMessage = false;
    if (hero.DefaultAction) hero.changeaction(hero.DefaultAction);

    const int32_t x = game.player.startX, y = game.player.startY;
    // The level's music starts again even when it is the one that played before (the menu's played since).
    if (play.World) play.World->currentMusic.clear();
    if (play.World && play.World->ChangeLevel(game.levelName, 0, 0, &hero, 0, 0)) {
        tworld& world = *play.World;
        world.arrivalX = x;
        world.arrivalY = y;
        world.arrivalFlag = 1;
    }
    hero.SetPosition(x, y);
    hero.prevX = x;
    hero.prevY = y;
    play.CameraX = x - int32_t(play.ScreenWidth / 2);
    play.CameraY = y - int32_t(play.ScreenHeight / 2);
    play.ViewX = play.CameraX;
    play.ViewY = play.CameraY;
    return {};
}

} // namespace kov
