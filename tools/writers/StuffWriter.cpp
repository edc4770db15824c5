#include "writers/StuffWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kov::writers {
namespace {
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

std::vector<uint8_t> WriteStuff(const std::vector<StuffFile>& files) {
    std::vector<uint8_t> out;
    const char signature[] = "Stuffs32";
    out.insert(out.end(), signature, signature + 8);
    PutU32(out, uint32_t(files.size()));
    uint32_t offset = uint32_t(12 + 40 * files.size());
    for (const auto& file : files) {
        uint8_t name[32] = {};
        std::memcpy(name, file.name.data(), file.name.size() < 32 ? file.name.size() : 32);
        out.insert(out.end(), name, name + 32);
        PutU32(out, uint32_t(file.data.size()));
        PutU32(out, offset);
        offset += uint32_t(file.data.size());
    }
    for (const auto& file : files) out.insert(out.end(), file.data.begin(), file.data.end());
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
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace kov::writers
