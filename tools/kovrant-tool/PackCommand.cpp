// kovrant-tool pack DIR OUT.stuff: every regular file of a folder, sorted by name, into one archive.
#include "kovrant-tool/Command.h"
#include "writers/StuffWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace kov::tool {
namespace {
namespace fs = std::filesystem;

int Pack(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: pack DIR OUT.stuff");
    const fs::path dir = args[0];
    std::error_code failure;
    if (!fs::is_directory(dir, failure)) return Fail("cannot open folder " + dir.string());
    std::vector<fs::path> paths;
    for (const auto& item : fs::directory_iterator(dir, failure))
        if (item.is_regular_file()) paths.push_back(item.path());
    if (failure) return Fail("cannot list folder " + dir.string());
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });

    std::vector<writers::StuffFile> files;
    for (const auto& path : paths) {
        const std::string name = path.filename().string();
        // The directory record holds 32 name bytes; a longer name could never be found again.
        if (name.size() > 32) return Fail(path.string() + ": name longer than 32 characters");
        writers::StuffFile file{name, {}};
        if (!writers::ReadFileBytes(path.string(), file.data)) return Fail("cannot read " + path.string());
        files.push_back(std::move(file));
    }
    if (!writers::WriteFileBytes(args[1], writers::WriteStuff(files))) return Fail("cannot write " + args[1]);
    std::printf("packed %zu file%s into %s\n", files.size(), files.size() == 1 ? "" : "s", args[1].c_str());
    return 0;
}

KOVRANT_TOOL_COMMAND("pack", "DIR OUT.stuff", "pack every file of a folder into an archive", Pack);

} // namespace
} // namespace kov::tool
