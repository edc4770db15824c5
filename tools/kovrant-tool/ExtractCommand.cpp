// kovrant-tool extract ARCHIVE ENTRY OUT: one entry's bytes into a file.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"
#include "writers/StuffWriter.h"

#include <cstdio>

namespace kov::tool {
namespace {

int Extract(const std::vector<std::string>& args) {
    if (args.size() != 3) return Fail("usage: extract ARCHIVE ENTRY OUT");
    std::string error;
    auto archive = OpenArchive(args[0], error);
    if (!archive) return Fail(error);
    std::span<const uint8_t> data;
    if (!archive->Entry(args[1], data)) return Fail("no entry \"" + args[1] + "\" in " + args[0]);
    // The archive serves only the bytes that exist; the record tells the size the entry should have.
    const StuffEntry* record = FindRecord(*archive, args[1]);
    if (record && size_t(record->size) != data.size())
        return Fail("entry \"" + args[1] + "\" of " + args[0] + " is cut short: " +
                    std::to_string(data.size()) + " of " + std::to_string(record->size) + " bytes present");
    if (!writers::WriteFileBytes(args[2], std::vector<uint8_t>(data.begin(), data.end())))
        return Fail("cannot write " + args[2]);
    return 0;
}

KOVRANT_TOOL_COMMAND("extract", "ARCHIVE ENTRY OUT", "write one archive entry to a file", Extract);

} // namespace
} // namespace kov::tool
