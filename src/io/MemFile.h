// An in-memory file: a whole file (or archive entry) held in one block and read sequentially.
// Every read is bounds-checked: a read past the end answers false (and zero) and never touches memory
// outside the block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kov {

class tmemfile {
public:
    tmemfile() = default;
    // Takes ownership of the block; the position starts at 0.
    explicit tmemfile(std::vector<uint8_t> data) : data_(std::move(data)) {}
    // Reads a whole disk file into a new memory file; nothing (and one log line) when it cannot be read.
    static std::optional<tmemfile> FromFile(const std::string& path);

    // The byte at the position; the position moves on by 1.
    bool ReadByte(uint8_t& out);
    // The little-endian word at the position; the position moves on by 2.
    bool ReadWord(uint16_t& out);
    // Copies count bytes from the position; the position moves on by count.
    bool Read(void* destination, int32_t count);
    // Absolute; a position outside the block is allowed, reads from it fail.
    void Seek(int32_t position) { position_ = position; }
    bool AtEnd() const { return int64_t(data_.size()) <= int64_t(position_); }
    int32_t Position() const { return position_; }
    int32_t Size() const { return int32_t(data_.size()); }
    std::span<const uint8_t> Data() const { return data_; }

private:
    // True when count bytes from the position lie inside the block. A failed read moves the position to
    // the end, so that a reader looping until AtEnd stops instead of retrying forever.
    bool Available(int32_t count);

    std::vector<uint8_t> data_;
    int32_t position_ = 0;
};

} // namespace kov
