// Kovrant: start-up dialog, one-time initialisation, then the game modes until the player quits.
#include "audio/MusicPlayer.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "render/Images.h"
#include "shell/CommandLine.h"
#include "shell/Game.h"
#include "shell/MainLoop.h"
#include "shell/RunChecks.h"
#include "shell/SetupDialog.h"
#include "shell/Startup.h"
#include "shell/StateDump.h"

#include <cstdio>
#include <filesystem>

namespace {

// Resolves the executable's folder from the /proc/self/exe link, falling back to argv[0] made
// absolute when the link cannot be read.
std::string ExecutableDir(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0, error);
    return self.parent_path().string();
}

// The dialog's small font comes from the game's own graphics archive.
bool LoadDialogFont(kov::Game& game, kov::Font& font) {
    auto graphics = game.OpenArchive(kov::kGraphicsArchiveName);
    // Succeeds only when the graphics archive opens and LoadVsp returns more than zero.
    return graphics && kov::LoadVsp(*graphics, font.data(), 255, true, "dialogfont.vsp") > 0;
}

} // namespace

int main(int argc, char** argv) {
    kov::Options options;
    // Only the arguments after argv[0] go to the parser.
    const auto parsed = kov::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options);
    // Exit codes: 0 for help, version or a cancelled dialog; 2 for a bad command line or start
    // level; 1 for missing data, bad output paths, no platform, a failed InitGame or a failed
    // final write.
    switch (parsed.action) {
    case kov::ParseResult::Help:
        std::fputs(kov::UsageText().c_str(), stdout);
        return 0;
    case kov::ParseResult::Version:
        std::printf("kovrant %s\n", KOVRANT_VERSION);
        return 0;
    case kov::ParseResult::Error:
        std::fprintf(stderr, "kovrant: %s\n", parsed.message.c_str());
        return 2;
    case kov::ParseResult::Run:
        break;
    }

    const std::string dataDir = kov::FindDataDir(options, ExecutableDir(argv[0]));
    if (auto missing = kov::MissingDataFiles(dataDir); !missing.empty()) {
        std::string names;
        // Joins the missing names with ", ": {"a", "b"} gives "a, b".
        for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr,
                     "kovrant: the game data is incomplete: %s missing in %s\n"
                     "Build the data with scripts/play (or: cmake --build build --target kovrant_data),\n"
                     "or point --data DIR or KOVRANT_DATA at a built data folder.\n",
                     names.c_str(), dataDir.c_str());
        return 1;
    }
    // What the run must write, and where it must start, are checked before anything opens.
    if (const std::string problem = kov::CheckOutputPaths(options); !problem.empty()) {
        std::fprintf(stderr, "kovrant: %s\n", problem.c_str());
        return 1;
    }
    if (const std::string problem = kov::CheckStartLevel(dataDir, options.level); !problem.empty()) {
        std::fprintf(stderr, "kovrant: %s\n", problem.c_str());
        return 2;
    }

    kov::platform::BackendOptions backend;
    backend.sound = options.sound;
    backend.music = options.music;
    backend.scale = options.scale;
    backend.inputScript = options.inputScript;
    backend.recordFile = options.recordFile;
    backend.runMs = options.runMs;
    backend.soundFont = options.soundFont;
    // --headless picks the platform without a window; either way a null result stops the run
    // before a Game exists.
    auto platform = options.headless ? kov::platform::CreateHeadlessPlatform(backend)
                                     : kov::platform::CreateSdlPlatform(backend);
    if (!platform) {
        std::fprintf(stderr, "kovrant: cannot start%s (see the message above)\n",
                     options.headless ? "" : " a window; --headless runs without one");
        return 1;
    }

    kov::Game game(*platform, options, dataDir);
    kov::ChooseSeed(game);
    // Music and sound are on only when asked for and reported available by the backend; the dialog
    // may then change both.
    bool music = options.music && platform->music->Available();
    bool sound = options.sound && platform->sound->Available();
    game.FullScreen = options.fullScreen;
    if (options.showDialog) {
        kov::Font dialogFont;
        // A missing font is logged, and the dialog still runs.
        if (!LoadDialogFont(game, dialogFont)) kov::Log("dialogfont is missing from graphics.stuff");
        kov::TSetupDialog dialog(dialogFont, music, sound);
        // Any result other than Play ends the run with 0, after any requested screenshot.
        if (kov::RunSetupDialog(*platform, dialog) != kov::TSetupDialog::Result::Play) {
            if (!options.screenshot.empty()) platform->display->SaveScreenshot(options.screenshot);
            platform->display->Shutdown();
            return 0;
        }
        game.FullScreen = dialog.FullScreenChecked;
        game.SoftwareFix = dialog.SoftwareFixChecked;
        music = dialog.MusicChecked;
        sound = dialog.SoundEffectsChecked;
    }

    kov::FormCreate(game);
    // The chosen music and sound settings are applied after FormCreate and before InitGame.
    game.MediaPlayer1->MusicEnabled = music;
    game.SoundEnabled = sound;
    if (!kov::InitGame(game)) return 1;
    const int exitCode = kov::RunMainLoop(game);

    // The screenshot and the dump are taken after the loop ends; if either fails, the run returns
    // 1 instead of the loop's exit code.
    if (!options.screenshot.empty() && !platform->display->SaveScreenshot(options.screenshot)) return 1;
    if (!options.dumpState.empty() && !kov::WriteStateDump(game, options.dumpState)) return 1;
    game.StopMusic();
    platform->display->Shutdown();
    return exitCode;
}
