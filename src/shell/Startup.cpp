#include "shell/Startup.h"

#include "actors/MonsterServices.h"
#include "actors/Player.h"
#include "audio/AmbientSounds.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "items/ItemServices.h"
#include "core/IntUtils.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Sprites.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"

#include <cstdlib>
#include <filesystem>

namespace kov {
namespace {

// Reads a decimal integer the way the configuration always has: leading blanks skipped, an optional
// sign, the digits; anything after them ignored. A line without a number gives 0.
int32_t LeadingInteger(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    int64_t value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > INT32_MAX) value = INT32_MAX;
    }
    return ClampFileNumber(negative ? -value : value);
}

// The GUI screens the game keeps for the whole run, each from its description file in the item archive.
// The candle seller asks his question through the yes/no screen.
void LoadGuiScreens(Game& game) {
    game.screens->help.Build(game, "help.txt");
    game.screens->yesNo.Load(game);
    game.screens->saves.BuildSaveScreen(game, "Save.txt");
    game.screens->loads.BuildLoadScreen(game, "Load.txt");
    game.screens->controls.Build(game, "controls.txt", ControlsFilePath()); // the player's keys too
    game.screens->inventory.Load(game);
    game.screens->inventory.OpenControls = [](Game& g) { g.screens->controls.Open(g); }; // CONTROLCONFIG
    // The inventory's save button: the save screen takes the inventory's place over the play.
    game.screens->inventory.OpenSave = [&game](Game&) {
        if (tPlayer* hero = FindHero(game)) {
            game.screens->inventory.Close(game);
            game.screens->saves.OpenSave(game, *hero);
        }
    };
    if (MonsterServices* monsters = MonsterServicesOf(game))
        monsters->OpenCandleTrade = [&game](PlayContext&, tMonster& seller) {
            if (tPlayer* buyer = FindHero(game)) game.screens->yesNo.Open(game, *buyer, seller);
        };
    // "executebuysell": the hero trades with the current level's item catalogue.
    game.screens->shop.Load(game);
    if (ItemServices* items = ItemServicesOf(game))
        items->OpenShop = [&game](PlayContext&) {
            tPlayer* hero = FindHero(game);
            tItemmList* catalogue = ItemCatalogueOf(game);
            if (!hero || !catalogue) return;
            // The shop opens over the play as it stands now, not over a talk that has just closed.
            DrawFrame(game);
            game.screens->shop.Open(game, hero->stats.PlayerResourceList, *catalogue, *hero);
        };
}

void LoadFont(Game& game, Font& font, const std::string& name) {
    font.fill(TSprite{});
    if (game.SpriteCache) game.SpriteCache->LoadSpriteSet(font.data(), 255, false, name);
}

} // namespace

std::string FindDataDir(const Options& options, const std::string& executableDir) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (const char* env = std::getenv("KOVRANT_DATA"); env && *env) return env;
    // A build tree keeps the data beside the game; an installed game (PREFIX/bin/kovrant) finds it in
    // PREFIX/share/kovrant/data. With neither, the build tree's place is the one named in the error.
    const std::filesystem::path exe(executableDir);
    const std::filesystem::path beside = exe / "data";
    const std::filesystem::path installed = (exe / ".." / kInstalledDataDir).lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_directory(beside, error) && std::filesystem::is_directory(installed, error))
        return installed.string();
    return beside.string();
}

std::vector<std::string> MissingDataFiles(const std::string& dataDir) {
    std::vector<std::string> missing;
    if (!std::filesystem::is_directory(dataDir)) return {dataDir};
    for (const char* name : {kGraphicsArchiveName, kSoundsArchiveName, kDataArchiveName, kTitleArchiveName,
                             kItemArchiveName, kAmbientListName})
        if (files::Resolve(dataDir, name).empty()) missing.push_back(name);
    return missing;
}

GameConfig ParseGameConfig(std::string_view text) {
    std::array<std::string_view, 3> lines{};
    for (size_t line = 0; line < lines.size() && !text.empty(); ++line) {
        const size_t end = text.find('\n');
        std::string_view current = text.substr(0, end);
        if (!current.empty() && current.back() == '\r') current.remove_suffix(1);
        lines[line] = current;
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return {LeadingInteger(lines[0]), LeadingInteger(lines[1]), std::string(lines[2])};
}

void ChooseSeed(Game& game) {
    uint32_t seed = game.platform.clock->TickCount();
    if (game.options.seed)
        seed = *game.options.seed;
    else if (auto scripted = game.platform.events->ScriptSeed())
        seed = *scripted;
    game.random.Seed(seed);
    game.platform.events->NoteSeed(seed);
}

void FormCreate(Game& game) {
    game.ItemArchive = game.OpenArchive(kItemArchiveName);
    game.MediaPlayer1 = std::make_unique<MusicPlayer>(*game.platform.music, game.dataDir);
    game.Ambient = std::make_unique<AmbientSounds>();
    const std::string names = files::Resolve(game.dataDir, kAmbientListName);
    if (names.empty() || !game.Ambient->LoadNames(names)) Logf("%s: cannot be read; no ambient sounds", kAmbientListName);
}

bool ReadConfig(Game& game) {
    std::span<const uint8_t> bytes;
    if (!game.DataArchive || !game.DataArchive->Entry("game.cfg", bytes)) {
        Logf("%s: has no game.cfg; a new game has no start level", kDataArchiveName);
        return false;
    }
    const GameConfig config =
        ParseGameConfig(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    game.StartX = config.startX;
    game.StartY = config.startY;
    game.StartLevel = config.startLevel;
    return true;
}

bool InitGame(Game& game) {
    game.DataArchive = game.OpenArchive(kDataArchiveName);
    ReadConfig(game);

    if (!game.platform.display->Init(int(game.ScreenWidth), int(game.ScreenHeight), game.FullScreen, "Kovrant")) {
        Log("the game window cannot be opened");
        return false;
    }
    CreateSprite(game.BackSprite, int(game.ScreenWidth), int(game.ScreenHeight), false);
    FillSprite(game.BackSprite, 0);
    if (game.platform.display->GreenMask() != 0x7E0) game.Effects.Use555(true);

    CreateSprite(game.ScreenCopyA, game.BackSprite.Width, game.BackSprite.Height, true);
    CreateSprite(game.ScreenCopyB, game.BackSprite.Width, game.BackSprite.Height, true);
    if (auto graphics = game.OpenArchive(kGraphicsArchiveName))
        game.SpriteCache = std::make_unique<titemlist>(std::move(graphics));

    game.SoundList = std::make_unique<tsoundlist>(*game.platform.sound, game.OpenArchive(kSoundsArchiveName),
                                                  game.platform.clock.get());
    game.SoundList->BindSoundEnabled(&game.SoundEnabled);
    if (game.SpriteCache) {
        game.screens->menus.LoadImages(*game.SpriteCache);
        game.SpriteCache->LoadSpriteSet(&game.TextBoxImage, 0, false, "textbox");
    }
    game.SoundAvailable = game.SoundList->InitSound(1);
    LoadFont(game, game.GameFont, "gamefont");
    LoadFont(game, game.DisplayFont, "displayfont");
    // The shared surfaces stay with the sprites that use them.
    game.SpriteCache.reset();
    LoadGuiScreens(game);
    game.GameMode = KOV_MODE(TitleStart);
    // --level: a new game straight away, in that level.
    if (!game.options.level.empty()) {
        game.StartLevel = game.options.level;
        if (game.options.atX) game.StartX = ClampFileNumber(*game.options.atX);
        if (game.options.atY) game.StartY = ClampFileNumber(*game.options.atY);
        game.GameMode = KOV_MODE(StartNewGame);
    }
    return true;
}

} // namespace kov
