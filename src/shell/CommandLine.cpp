/*
 * Turns the game's argument list into an Options value and a ParseResult telling the caller
 * whether to run, print help, print the version or report an error. ParseCommandLine walks the
 * arguments left to right; an option that takes a value consumes the next argument. A later option
 * overrides an earlier one, so "--play --fullscreen" ends in full screen. Help, Version and Error
 * return at once and leave Options holding whatever was set before that point. UsageText is the
 * help text that describes these same options.
 */
#include "shell/CommandLine.h"

#include <charconv>

namespace kov {
namespace {

// Succeeds only when the whole text is one number that fits T: "12x", "" and "+5" all fail. For an
// unsigned T a leading minus also fails.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string UsageText() {
    return "usage: kovrant [OPTIONS] [-- PARAM...]\n"
           "\n"
           "  --play             skip the start-up dialog and play in a window\n"
           "  --fullscreen       skip the start-up dialog and play full screen\n"
           "  --no-music         start with music switched off\n"
           "  --no-sound         start with sound effects switched off\n"
           "  --music-volume N   music loudness from 0 (silent) to 100 (default)\n"
           "  --sound-volume N   sound effects loudness from 0 (silent) to 100 (default)\n"
           "  --scale N          window scale of the 640x480 picture (default 2)\n"
           "  --data DIR         game data folder (default: $KOVRANT_DATA, else the one built beside the game)\n"
           "  --save-dir DIR     folder for saved games (default: $XDG_DATA_HOME/kovrant/saves)\n"
           "  --seed N           seed of the random generator (default: from the clock)\n"
           "  --soundfont FILE   General MIDI soundfont for the music\n"
           "  --headless         no window: virtual clock, for tests and tools\n"
           "  --run-ms N         stop after N milliseconds of game time\n"
           "  --input FILE       replay scripted input (see docs/input-scripts.md)\n"
           "  --record FILE      record this session's input in the same format\n"
           "  --screenshot FILE  write the last frame as PNG when the run ends\n"
           "  --dump-state FILE  write the game state as JSON when the run ends\n"
           "  --level NAME       start a new game in level NAME (skips the dialog, the title and the menu)\n"
           "  --at X Y           with --level: the start position in pixels\n"
           "  --help, --version\n"
           "\n"
           "Arguments after -- become the game variables param1, param2, ...\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, Options& options) {
    auto error = [](std::string message) { return ParseResult{ParseResult::Error, std::move(message)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Advances i, so the loop skips the consumed value. Any next argument is taken as the
        // value, even one starting with "--": "--data --play" sets the data folder to "--play".
        // Fails only when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--") {
            // Everything after "--" is copied verbatim, even arguments that look like options:
            // "--play -- x --help" gives params {"x", "--help"}. A trailing "--" gives no params.
            options.params.assign(args.begin() + long(i) + 1, args.end());
            break;
        } else if (arg == "--help" || arg == "-h") {
            return {ParseResult::Help, {}};
        } else if (arg == "--version") {
            return {ParseResult::Version, {}};
        } else if (arg == "--play") {
            options.showDialog = false;
            options.fullScreen = false;
        } else if (arg == "--fullscreen") {
            options.showDialog = false;
            options.fullScreen = true;
        } else if (arg == "--no-music") {
            options.music = false;
        } else if (arg == "--no-sound") {
            options.sound = false;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--music-volume" || arg == "--sound-volume") {
            // The number is written into the chosen field before the range test. After
            // "--music-volume 150" returns Error, musicVolume already holds 150.
            int& volume = arg == "--music-volume" ? options.musicVolume : options.soundVolume;
            if (!value(text) || !ParseNumber(text, volume) || volume < 0 || volume > 100)
                return error(arg + " needs a number from 0 to 100");
        } else if (arg == "--scale") {
            if (!value(text) || !ParseNumber(text, options.scale) || options.scale < 1 || options.scale > 8)
                return error("--scale needs a number from 1 to 8");
        } else if (arg == "--seed") {
            uint32_t seed = 0;
            // Parsed as unsigned 32-bit, so "-1" and anything above 4294967295 are rejected. The
            // optional is set only after a successful parse.
            if (!value(text) || !ParseNumber(text, seed)) return error("--seed needs a number");
            options.seed = seed;
        } else if (arg == "--run-ms") {
            // runMs keeps -1 unless a value is given here; an explicit negative value is refused.
            if (!value(text) || !ParseNumber(text, options.runMs) || options.runMs < 0)
                return error("--run-ms needs a number of milliseconds");
        } else if (arg == "--data") {
            if (!value(options.dataDir)) return error("--data needs a folder");
        } else if (arg == "--save-dir") {
            if (!value(options.saveDir)) return error("--save-dir needs a folder");
        } else if (arg == "--input") {
            if (!value(options.inputScript)) return error("--input needs a file");
        } else if (arg == "--record") {
            if (!value(options.recordFile)) return error("--record needs a file");
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return error("--screenshot needs a file");
        } else if (arg == "--dump-state") {
            if (!value(options.dumpState)) return error("--dump-state needs a file");
        } else if (arg == "--level") {
            // An empty name such as "" fails even though an argument was present.
            if (!value(options.level) || options.level.empty()) return error("--level needs a level name");
            options.showDialog = false; // straight into the level
        } else if (arg == "--at") {
            // Both numbers must follow; atX and atY are set together only when both parse, so a
            // failed "--at 5" leaves both unset.
            int32_t x = 0, y = 0;
            if (!value(text) || !ParseNumber(text, x)) return error("--at needs two numbers: X Y");
            if (!value(text) || !ParseNumber(text, y)) return error("--at needs two numbers: X Y");
            options.atX = x;
            options.atY = y;
        } else if (arg == "--soundfont") {
            if (!value(options.soundFont)) return error("--soundfont needs a file");
        } else {
            // Any argument that is not a known option, including a plain word, ends parsing with
            // an error.
            return error("unknown option " + arg + " (try --help)");
        }
    }
    // A default ParseResult is Run with an empty message.
    return {};
}

} // namespace kov
