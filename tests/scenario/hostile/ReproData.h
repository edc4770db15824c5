// A copy of the built data folder whose level archive takes extra or replaced entries (the hostile
// levels and configurations under test), and a log catcher. The copy links every other file.
#pragma once

#include "io/Stuff.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace kov::test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> ReadRepro(const std::string& name) {
    std::vector<uint8_t> bytes;
    writers::ReadFileBytes(std::string(KOVRANT_REPRO_DIR "/") + name, bytes);
    return bytes;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ReproData {
public:
    ReproData() {
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("kov-repro-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(KOVRANT_DATA_DIR))
            if (entry.path().filename() != kDataArchiveName)
                fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
        auto archive = tStuff::Create(std::string(KOVRANT_DATA_DIR "/") + kDataArchiveName);
        if (!archive) throw std::runtime_error("the built level archive cannot be read");
        for (const StuffEntry& entry : archive->Directory()) {
            std::span<const uint8_t> bytes;
            if (archive->Entry(entry.name, bytes) && !entries_.count(Lower(entry.name)))
                entries_[Lower(entry.name)] = {entry.name, {bytes.begin(), bytes.end()}};
        }
    }
    ~ReproData() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    ReproData(const ReproData&) = delete;
    ReproData& operator=(const ReproData&) = delete;

    // Adds or replaces an entry of the level archive.
    void Entry(const std::string& name, std::vector<uint8_t> bytes) {
        entries_[Lower(name)] = {name, std::move(bytes)};
    }
    void Entry(const std::string& name, const std::string& text) { Entry(name, Bytes(text)); }
    // Writes the archive; answers the data folder.
    std::string Write() {
        std::vector<writers::StuffFile> files;
        for (const auto& [key, file] : entries_) files.push_back(file);
        if (!writers::WriteFileBytes((dir_ / kDataArchiveName).string(), writers::WriteStuff(files)))
            throw std::runtime_error("the level archive copy cannot be written");
        return dir_.string();
    }

private:
    static std::string Lower(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    }
    fs::path dir_;
    std::map<std::string, writers::StuffFile> entries_;
};

// The log as the player's terminal shows it (repeats collapsed).
class LogCatcher {
public:
    LogCatcher() {
        SetLogSink([this](const std::string& line) { lines.push_back(line); }, true);
    }
    ~LogCatcher() { SetLogSink({}); }
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

} // namespace kov::test
