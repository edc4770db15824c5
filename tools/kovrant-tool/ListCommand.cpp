// kovrant-tool list ARCHIVE: one line per entry with its name, size and offset.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"

#include <cstdio>
#include <filesystem>

namespace kov::tool {
namespace {

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Fail("usage: list ARCHIVE");
    std::string error;
    auto archive = OpenArchive(args[0], error);
    if (!archive) return Fail(error);
    std::error_code failure;
    const int64_t fileSize = int64_t(std::filesystem::file_size(args[0], failure));
    for (const auto& entry : archive->Directory()) {
        // Entries whose bytes are not all in the file are listed, marked, so a damaged archive can be
        // inspected.
        const bool whole =
            entry.offset >= 0 && entry.size >= 0 && int64_t(entry.offset) + entry.size <= fileSize;
        std::printf("%-32s %10d %10d%s\n", entry.name.c_str(), entry.size, entry.offset,
                    whole ? "" : "  (outside the archive)");
    }
    return 0;
}

KOVRANT_TOOL_COMMAND("list", "ARCHIVE", "list an archive's entries: name, size, offset", List);

} // namespace
} // namespace kov::tool
