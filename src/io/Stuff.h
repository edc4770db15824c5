// ".stuff" archives: a signature, a directory of named entries, and the entries' bytes.
// The whole archive is read into memory when it is opened; entries are served as views into it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

struct StuffEntry {
    std::string name; // as stored (up to 32 characters)
    int32_t size = 0;
    int32_t offset = 0;
};

class tStuff {
public:
    // Opens an archive file. Answers nullptr, with one log line naming the file, when it is missing,
    // has the wrong signature, or its directory is truncated.
    static std::unique_ptr<tStuff> Create(const std::string& fileName);
    // The same over bytes already in memory (tests, tools). name is used in log lines and SourceFile.
    static std::unique_ptr<tStuff> FromMemory(std::vector<uint8_t> bytes, const std::string& name);

    // Case-insensitive (ASCII) lookup; the earlier of two equal names wins. The found entry becomes
    // current and the position is set to its first byte.
    bool Find(std::string_view name);
    int32_t Position() const { return position_; }
    void Seek(int32_t position) { position_ = position; }
    bool AtEnd() const { return position_ >= currentSize_; }

    // The current entry's bytes. An entry whose size or offset points outside the file yields only
    // the part that exists (possibly nothing).
    std::span<const uint8_t> Current() const;
    // Find + Current in one call; empty span when the entry does not exist.
    bool Entry(std::string_view name, std::span<const uint8_t>& out);
    // Writes the entry's bytes to a disk file (tools only; the game reads entries in memory).
    bool Extract(std::string_view name, const std::string& diskFile);
    // Reads count bytes from the current position of the current entry; false past its end.
    bool Read(void* out, int32_t count);

    const std::string& FileName() const { return fileName_; }
    const std::vector<StuffEntry>& Directory() const { return directory_; }
    // Absolute byte offset of the current entry in the archive file.
    int32_t CurrentOffset() const { return currentOffset_; }

private:
    tStuff() = default;
    bool Parse();

    std::string fileName_;
    std::vector<uint8_t> bytes_;
    std::vector<StuffEntry> directory_;
    int32_t currentOffset_ = 0;
    int32_t currentSize_ = 0;
    int32_t position_ = 0;
};

} // namespace kov
