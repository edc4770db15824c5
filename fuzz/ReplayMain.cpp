// Plays a fuzz target's entry point over files, as libFuzzer would replay a corpus, without libFuzzer:
//   replay_NAME [--ext .a,.b] [--extract DIR] PATH...
// A folder is walked; an archive (".stuff") also yields its entries. With --ext only names ending in one
// of the extensions are played (an archive is still opened). --extract writes the inputs to DIR instead
// (the seeds of scripts/fuzz). Fails when no input was found, so missing seeds are noticed.
#include "io/Stuff.h"
#include "writers/StuffWriter.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Replay {
    std::vector<std::string> extensions;
    std::string extractDir;
    int count = 0;

    bool Wanted(const std::string& name) const {
        if (extensions.empty()) return true;
        for (const std::string& ext : extensions)
            if (EndsWith(Lower(name), ext)) return true;
        return false;
    }

    void Play(const std::string& name, const std::vector<uint8_t>& bytes) {
        ++count;
        if (!extractDir.empty()) {
            std::string flat = name;
            for (char& c : flat)
                if (c == '/' || c == '\\') c = '_';
            kov::writers::WriteFileBytes((fs::path(extractDir) / flat).string(), bytes);
            return;
        }
        // A copy of exactly the input's size, so reading one byte past it is caught.
        std::vector<uint8_t> copy(bytes);
        LLVMFuzzerTestOneInput(copy.data(), copy.size());
    }

    void File(const fs::path& path) {
        std::vector<uint8_t> bytes;
        if (!kov::writers::ReadFileBytes(path.string(), bytes)) return;
        const std::string name = path.filename().string();
        if (Wanted(name)) Play(name, bytes);
        if (!EndsWith(Lower(name), ".stuff")) return;
        auto archive = kov::tStuff::FromMemory(bytes, name);
        if (!archive) return;
        for (const kov::StuffEntry& entry : archive->Directory()) {
            std::span<const uint8_t> data;
            if (Wanted(entry.name) && archive->Entry(entry.name, data))
                Play(name + "_" + entry.name, std::vector<uint8_t>(data.begin(), data.end()));
        }
    }

    void Path(const fs::path& path) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const auto& entry : fs::recursive_directory_iterator(path, error))
                if (entry.is_regular_file()) File(entry.path());
        } else if (fs::exists(path, error)) {
            File(path);
        } else {
            std::fprintf(stderr, "replay: %s does not exist\n", path.string().c_str());
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    Replay replay;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ext" && i + 1 < argc) {
            std::string list = argv[++i];
            for (size_t start = 0; start <= list.size();) {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos) comma = list.size();
                if (comma > start) replay.extensions.push_back(Lower(list.substr(start, comma - start)));
                start = comma + 1;
            }
        } else if (arg == "--extract" && i + 1 < argc) {
            replay.extractDir = argv[++i];
            fs::create_directories(replay.extractDir);
        } else {
            paths.push_back(arg);
        }
    }
    for (const std::string& path : paths) replay.Path(path);
    std::printf("replayed %d inputs\n", replay.count);
    return replay.count > 0 ? 0 : 1;
}
