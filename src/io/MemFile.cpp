/*
 * Loads a disk file into a tmemfile and reads bytes, little-endian words and blocks from it; each
 * read first asks Available whether its bytes lie inside the block.
 */
#include "io/MemFile.h"

#include "platform/Log.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace kov {

std::optional<tmemfile> tmemfile::FromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Logf("%s: cannot open file", path.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Files above INT32_MAX bytes are refused because the position and size are kept as int32_t.
    if (file.bad() || bytes.size() > size_t(INT32_MAX)) {
        Logf("%s: cannot read file", path.c_str());
        return std::nullopt;
    }
    return tmemfile(std::move(bytes));
}

bool tmemfile::Available(int32_t count) {
    // The sum is taken in 64 bits so a large count cannot wrap. Example: size 10, position 9,
    // count 2 gives 11 > 10, so the position becomes 10 and the read fails.
    if (count >= 0 && position_ >= 0 && int64_t(position_) + count <= int64_t(data_.size())) return true;
    position_ = int32_t(data_.size());
    return false;
}

bool tmemfile::ReadByte(uint8_t& out) {
    if (!Available(1)) {
        out = 0;
        return false;
    }
    out = data_[size_t(position_)];
    position_ += 1;
    return true;
}

bool tmemfile::ReadWord(uint16_t& out) {
    if (!Available(2)) {
        out = 0;
        return false;
    }
    out = uint16_t(data_[size_t(position_)] | data_[size_t(position_) + 1] << 8);
    position_ += 2;
    return true;
}

bool tmemfile::Read(void* destination, int32_t count) {
    if (!Available(count)) {
        // A failed read zero-fills the destination, so the caller's buffer holds zeros rather than
        // its earlier contents.
        if (count > 0) std::memset(destination, 0, size_t(count));
        return false;
    }
    if (count > 0) std::memcpy(destination, data_.data() + position_, size_t(count));
    position_ += count;
    return true;
}

} // namespace kov
