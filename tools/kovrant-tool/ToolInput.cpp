/*
 * Input handling shared by the tool's commands. LogCapture points the log sink at its own list for
 * its lifetime; that list becomes one error reason through Reason, or is replayed as warnings.
 * OpenArchive opens a .stuff archive from disk, and OpenInput accepts either a loose file, wrapped
 * as a one-entry archive in memory, or "ARCHIVE:ENTRY". Both paths end with Find called on the
 * entry, so callers read it through Current(). The destructor sets an empty sink instead of
 * restoring an earlier one, and the commands create their own capture after OpenInput returns.
 */
#include "kovrant-tool/ToolInput.h"

#include "platform/Log.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "writers/StuffWriter.h"

#include <cstdio>
#include <filesystem>

namespace kov::tool {
namespace fs = std::filesystem;

LogCapture::LogCapture() {
    SetLogSink([this](const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    SetLogSink({});
}

// Only the first captured line is used. Leading "head: " parts are removed while the head contains
// '/' or '.'. For example "data.stuff: town.map: bad header" loses "data.stuff" and then
// "town.map", giving "LABEL: bad header". A head without either character, such as "zlib", stops
// the stripping. With no lines at all, the fallback is used.
std::string LogCapture::Reason(const std::string& label, const std::string& fallback) const {
    if (lines_.empty()) return label + ": " + fallback;
    // Readers start their lines with what they read ("archive: entry: why"); the label replaces that.
    std::string why = lines_.front();
    for (auto colon = why.find(": "); colon != std::string::npos; colon = why.find(": ")) {
        const std::string head = why.substr(0, colon);
        if (head.find_first_of("/.") == std::string::npos) break;
        why = why.substr(colon + 2);
    }
    return label + ": " + why;
}

// Every captured line is written to standard error, in order, with the tool's warning prefix.
void LogCapture::Replay() const {
    for (const auto& line : lines_) std::fprintf(stderr, "kovrant-tool: warning: %s\n", line.c_str());
}

// The executable's folder is found through /proc/self/exe. If that link cannot be read, "." is the
// starting point handed to FindDataDir with default options.
std::string DefaultDataDir() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return FindDataDir(Options{}, error ? std::string(".") : self.parent_path().string());
}

// The result includes the dot, lowercased in ASCII only. For example "PIC.PCX" gives ".pcx", and a
// name without an extension gives "".
std::string LowerExtension(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

// A linear, ASCII case-insensitive search of the directory; with duplicate names the first entry
// wins.
const StuffEntry* FindRecord(const tStuff& archive, const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    const std::string wanted = lower(name);
    for (const auto& entry : archive.Directory())
        if (lower(entry.name) == wanted) return &entry;
    return nullptr;
}

// The regular-file check gives a plain message for a missing path. A failure inside Create takes
// its reason from the captured log.
std::unique_ptr<tStuff> OpenArchive(const std::string& path, std::string& error) {
    if (!fs::is_regular_file(path)) {
        error = "cannot open " + path + ": no such file";
        return nullptr;
    }
    LogCapture log;
    auto archive = tStuff::Create(path);
    if (!archive) error = log.Reason(path, "not a .stuff archive");
    return archive;
}

bool OpenInput(const std::string& location, ToolInput& input, std::string& error) {
    input = {};
    input.label = location;
    // A file with exactly this name wins over the "ARCHIVE:ENTRY" reading.
    if (fs::is_regular_file(location)) {
        std::vector<uint8_t> bytes;
        if (!writers::ReadFileBytes(location, bytes)) {
            error = "cannot read " + location;
            return false;
        }
        // A short fixed name keeps the extension, which tells the picture kind.
        input.entry = "file" + LowerExtension(location).substr(0, 16);
        LogCapture log;
        // The file is packed into archive bytes with WriteStuff and read back with FromMemory, so
        // loose files take the same reader path as archive entries.
        input.archive = tStuff::FromMemory(writers::WriteStuff({{input.entry, std::move(bytes)}}), location);
        if (!input.archive) {
            error = log.Reason(location, "cannot be read");
            return false;
        }
    } else {
        // The last colon splits archive from entry. For example "C:/data/game.stuff:town.map"
        // gives archive "C:/data/game.stuff" and entry "town.map". An empty archive part or entry
        // part is refused.
        const auto colon = location.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == location.size()) {
            error = "cannot open " + location + ": no such file";
            return false;
        }
        input.entry = location.substr(colon + 1);
        input.archive = OpenArchive(location.substr(0, colon), error);
        if (!input.archive) return false;
        if (!input.archive->Find(input.entry)) {
            error = "no entry \"" + input.entry + "\" in " + location.substr(0, colon);
            return false;
        }
    }
    // This Find repeats the one on the archive path, so both paths end with the archive positioned
    // on the entry.
    input.archive->Find(input.entry);
    return true;
}

} // namespace kov::tool
