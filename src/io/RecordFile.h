// Tagged record files (saved games, item files): each value is a one-byte tag and a payload.
//   tag 0 Boolean (1 byte), 1 8-bit, 2 16-bit, 3 32-bit signed (raw little-endian bytes),
//   tag 4 string: one length byte L, then L characters.
// Records are written to a byte vector (the caller stores it, atomically for saves) and read back
// through a bounds-checked ByteReader.
#pragma once

#include "core/ByteReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

enum RecordTag : uint8_t {
    TagBoolean = 0,
    TagByte = 1,
    TagWord = 2,
    TagLong = 3,
    TagString = 4,
    TagEnd = 254,   // ReadTag: no more records
    TagError = 255, // ReadTag: an earlier read ran past the end of the data
};

constexpr size_t kMaxRecordString = 255;

bool WriteTag(std::vector<uint8_t>& out, uint8_t tag);
// Tag 4, the length byte, the characters. A string longer than 255 characters cannot be stored: its
// first 255 characters are written and the answer is false, so the caller can tell.
bool WriteString(std::vector<uint8_t>& out, std::string_view text);
// Raw little-endian payloads (the tag is written separately with WriteTag).
bool WriteFileByte(std::vector<uint8_t>& out, uint8_t value);
bool WriteFileWord(std::vector<uint8_t>& out, uint16_t value);
bool WriteFileLong(std::vector<uint8_t>& out, int32_t value);

// The next tag byte; TagEnd at the end of the data; TagError when an earlier read failed (a truncated
// payload). Readers stop on either.
uint8_t ReadTag(ByteReader& in);
// The length byte and that many characters (the tag was read before). False when truncated.
bool ReadString(ByteReader& in, std::string& out);
bool ReadFileByte(ByteReader& in, uint8_t& out);
bool ReadFileWord(ByteReader& in, uint16_t& out);
bool ReadFileLong(ByteReader& in, int32_t& out);

} // namespace kov
