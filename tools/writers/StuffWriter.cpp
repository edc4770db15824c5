/*
 * Lays out a .stuff archive in one buffer sized up front: an 8-byte signature, a little-endian
 * file count, one 40-byte record per file (name zero-padded to 32 bytes, size, absolute data
 * offset), then the data blocks in the same order. Also provides whole-file read and write
 * helpers.
 */
#include "writers/StuffWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kov::writers {
namespace {
void PutU32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}
} // namespace

std::vector<uint8_t> WriteStuff(const std::vector<StuffFile>& files) {
    size_t total = 12 + 40 * files.size();
    for (const auto& file : files) total += file.data.size();
    std::vector<uint8_t> out(total, 0);
    std::memcpy(out.data(), "Stuffs32", 8);
    PutU32(out.data() + 8, uint32_t(files.size()));
    size_t record = 12;
    // Data starts right after the directory; with two files the first block begins at 12 + 80 =
    // 92.
    size_t offset = 12 + 40 * files.size();
    for (const auto& file : files) {
        // Longer names are cut at 32 bytes; shorter ones end in the buffer's zero fill.
        std::memcpy(out.data() + record, file.name.data(), file.name.size() < 32 ? file.name.size() : 32);
        PutU32(out.data() + record + 32, uint32_t(file.data.size()));
        PutU32(out.data() + record + 36, uint32_t(offset));
        if (!file.data.empty()) std::memcpy(out.data() + offset, file.data.data(), file.data.size());
        record += 40;
        offset += file.data.size();
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The rename runs only after a successful flush, so a failed write leaves the file at path as
    // it was.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace kov::writers
