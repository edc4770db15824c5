// Writes ".stuff" archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kov::writers {

struct StuffFile {
    std::string name; // at most 32 characters
    std::vector<uint8_t> data;
};

// Signature, entry count, directory of 40-byte records, then the entries' data in order.
std::vector<uint8_t> WriteStuff(const std::vector<StuffFile>& files);

// Whole-file helpers shared by the tool and the tests; WriteFileBytes writes atomically.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out);

} // namespace kov::writers
