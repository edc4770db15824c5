/*
 * Writers append tags and payloads to a caller's byte vector; readers pull them back through a
 * ByteReader whose failed state ReadTag turns into TagError.
 */
#include "io/RecordFile.h"

namespace kov {

bool WriteTag(std::vector<uint8_t>& out, uint8_t tag) {
    out.push_back(tag);
    return true;
}

bool WriteString(std::vector<uint8_t>& out, std::string_view text) {
    const bool fits = text.size() <= kMaxRecordString;
    // Example: a 300-character string is written as length byte 255 and its first 255 characters,
    // and the answer is false.
    if (!fits) text = text.substr(0, kMaxRecordString);
    out.push_back(TagString);
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return fits;
}

bool WriteFileByte(std::vector<uint8_t>& out, uint8_t value) {
    out.push_back(value);
    return true;
}

bool WriteFileWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
    return true;
}

bool WriteFileLong(std::vector<uint8_t>& out, int32_t value) {
    const auto bits = uint32_t(value);
    // Low byte first: -2 is written as FE FF FF FF.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bits >> (8 * i)));
    return true;
}

uint8_t ReadTag(ByteReader& in) {
    // Failure is checked before the end, so a reader that failed while at the end answers TagError
    // rather than TagEnd.
    if (in.Failed()) return TagError;
    if (in.AtEnd()) return TagEnd;
    uint8_t tag = 0;
    in.U8(tag);
    return tag;
}

bool ReadString(ByteReader& in, std::string& out) {
    uint8_t length = 0;
    if (!in.U8(length)) return false;
    auto text = in.Take(length);
    if (text.size() != length) return false;
    out.assign(text.begin(), text.end());
    return true;
}

bool ReadFileByte(ByteReader& in, uint8_t& out) {
    return in.U8(out);
}
bool ReadFileWord(ByteReader& in, uint16_t& out) {
    return in.U16(out);
}
bool ReadFileLong(ByteReader& in, int32_t& out) {
    return in.I32(out);
}

} // namespace kov
