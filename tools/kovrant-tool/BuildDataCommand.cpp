/*
 * Registers build-data, which accepts exactly a content folder and an output folder, refuses a
 * content path that is not a directory, prints what it builds and passes both paths to the
 * pipeline; the exit status is 0 only when the build reports success.
 */
#include "kovrant-tool/Command.h"
#include "pipeline/Pipeline.h"

#include <cstdio>

namespace kov::tool {
namespace {

int BuildDataCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: build-data CONTENT_DIR OUT_DIR");
    if (!std::filesystem::is_directory(args[0])) return Fail("content folder not found: " + args[0]);
    std::printf("Building game data from %s into %s\n", args[0].c_str(), args[1].c_str());
    return pipeline::BuildData(args[0], args[1]) ? 0 : 1;
}

KOVRANT_TOOL_COMMAND("build-data", "CONTENT_DIR OUT_DIR", "build the game's data folder from readable sources",
                     BuildDataCommand);

} // namespace
} // namespace kov::tool
