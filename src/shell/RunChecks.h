// Checks of the command line against the machine, made before a window opens: a run that could not
// write what it was asked to write, or start where it was asked to start, stops at once with one line
// saying why, instead of after minutes of play.
#pragma once

#include "shell/CommandLine.h"

#include <string>

namespace kov {

// Empty when path can be created or overwritten as a file; otherwise why not, starting with option
// and the path ("--screenshot /x/y.png: ...").
std::string CheckWritableFile(const std::string& option, const std::string& path);
// Empty when dir is a folder we can write into, created if it did not exist.
std::string CheckSaveDir(const std::string& dir);
// The first problem with the files the options name (--record, --screenshot, --dump-state, --save-dir),
// or empty.
std::string CheckOutputPaths(const Options& options);
// Empty when the level archive of dataDir has the header of level; otherwise why not.
std::string CheckStartLevel(const std::string& dataDir, const std::string& level);

} // namespace kov
