// The game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kov {

struct Options {
    bool showDialog = true; // false with --play or --fullscreen
    bool fullScreen = false;
    bool headless = false;
    bool sound = true;
    bool music = true;
    int scale = 2;
    int musicVolume = 100; // --music-volume N: 0..100
    int soundVolume = 100; // --sound-volume N: 0..100
    std::optional<uint32_t> seed;
    std::string dataDir;  // empty: KOVRANT_DATA, else the folder next to the executable
    std::string saveDir;  // empty: $XDG_DATA_HOME/kovrant/saves
    std::string inputScript;
    std::string recordFile;
    std::string screenshot;
    std::string dumpState;
    std::string soundFont;
    int64_t runMs = -1;
    std::string level;               // --level NAME: a new game straight in that level
    std::optional<int32_t> atX, atY; // --at X Y: where that game starts
    std::vector<std::string> params; // arguments after "--": game variables param1, param2, ...
};

struct ParseResult {
    enum Action { Run, Help, Version, Error } action = Run;
    std::string message; // the error, for Error
};

ParseResult ParseCommandLine(const std::vector<std::string>& args, Options& options);
std::string UsageText();

} // namespace kov
