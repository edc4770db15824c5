// Bounds-checked little-endian reading over a byte block. Every binary reader of the game uses it:
// a read past the end fails (and sets failed()) instead of touching memory outside the block.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace kov {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    ByteReader(const uint8_t* data, size_t size) : data_(data, size) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool Failed() const { return failed_; }
    std::span<const uint8_t> Data() const { return data_; }

    bool Seek(size_t position) {
        if (position > data_.size()) return Fail();
        pos_ = position;
        return true;
    }
    bool Skip(size_t count) {
        if (count > Remaining()) return Fail();
        pos_ += count;
        return true;
    }
    bool Read(void* out, size_t count) {
        if (count > Remaining()) return Fail();
        if (count) std::memcpy(out, data_.data() + pos_, count);
        pos_ += count;
        return true;
    }
    // A view of the next count bytes (empty span and failure when they are not all there).
    std::span<const uint8_t> Take(size_t count) {
        if (count > Remaining()) {
            Fail();
            return {};
        }
        auto view = data_.subspan(pos_, count);
        pos_ += count;
        return view;
    }
    bool U8(uint8_t& v) { return Read(&v, 1); }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool I16(int16_t& v) {
        uint16_t u;
        if (!U16(u)) return false;
        v = int16_t(u);
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = int32_t(u);
        return true;
    }

private:
    bool Fail() {
        failed_ = true;
        return false;
    }
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace kov
