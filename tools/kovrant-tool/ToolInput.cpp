#include "kovrant-tool/ToolInput.h"

#include "platform/Log.h"
#include "writers/StuffWriter.h"

#include <filesystem>
#include <functional>

namespace kov::tool {
namespace fs = std::filesystem;

namespace {
// The archive reader logs why it refused a file; the tool reports that reason in its own single line.
std::unique_ptr<tStuff> Quietly(const std::function<std::unique_ptr<tStuff>()>& open, std::string& reason) {
    reason.clear();
    SetLogSink([&reason](const std::string& line) {
        if (reason.empty()) reason = line;
    });
    auto archive = open();
    SetLogSink({});
    return archive;
}
} // namespace

std::string LowerExtension(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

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

std::unique_ptr<tStuff> OpenArchive(const std::string& path, std::string& error) {
    if (!fs::is_regular_file(path)) {
        error = "cannot open " + path + ": no such file";
        return nullptr;
    }
    std::string reason;
    auto archive = Quietly([&] { return tStuff::Create(path); }, reason);
    if (!archive) error = reason.empty() ? path + ": not a .stuff archive" : reason;
    return archive;
}

bool OpenInput(const std::string& spec, ToolInput& input, std::string& error) {
    input = {};
    input.label = spec;
    if (fs::is_regular_file(spec)) {
        std::vector<uint8_t> bytes;
        if (!writers::ReadFileBytes(spec, bytes)) {
            error = "cannot read " + spec;
            return false;
        }
        // A short fixed name keeps the extension, which tells the picture kind.
        input.entry = "file" + LowerExtension(spec).substr(0, 16);
        std::string reason;
        auto image = writers::WriteStuff({{input.entry, std::move(bytes)}});
        input.archive = Quietly([&] { return tStuff::FromMemory(std::move(image), spec); }, reason);
    } else {
        const auto colon = spec.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == spec.size()) {
            error = "cannot open " + spec + ": no such file";
            return false;
        }
        input.entry = spec.substr(colon + 1);
        input.archive = OpenArchive(spec.substr(0, colon), error);
        if (!input.archive) return false;
    }
    if (!input.archive || !input.archive->Find(input.entry)) {
        error = "no entry \"" + input.entry + "\" in " + spec.substr(0, spec.rfind(':'));
        return false;
    }
    return true;
}

} // namespace kov::tool
