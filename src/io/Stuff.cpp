/*
 * Reads a whole archive into memory, checks its signature and directory, then serves entries from
 * that block. Find makes an entry current, clamping its offset and size to the bytes present, and
 * resets the position. Current, Entry, Extract and Read all work on that current entry, so before
 * any Find they see an empty one.
 */
#include "io/Stuff.h"

#include "core/ByteReader.h"
#include "core/StringUtils.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kov {
namespace {

constexpr char kSignature[8] = {'S', 't', 'u', 'f', 'f', 's', '3', '2'};
// The 12-byte header is the 8-byte signature and a 4-byte entry count; each 40-byte record is a
// 32-byte name, a 4-byte size and a 4-byte offset.
constexpr size_t kHeaderSize = 12;
constexpr size_t kRecordSize = 40;
constexpr size_t kNameSize = 32;

} // namespace

std::unique_ptr<tStuff> tStuff::Create(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        Logf("%s: cannot open archive", fileName.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only bad() counts as an error: reading up to the end sets eof and fail, which is expected
    // here.
    if (file.bad()) {
        Logf("%s: read error", fileName.c_str());
        return nullptr;
    }
    return FromMemory(std::move(bytes), fileName);
}

std::unique_ptr<tStuff> tStuff::FromMemory(std::vector<uint8_t> bytes, const std::string& name) {
    std::unique_ptr<tStuff> archive(new tStuff());
    archive->fileName_ = name;
    archive->bytes_ = std::move(bytes);
    if (!archive->Parse()) return nullptr;
    return archive;
}

bool tStuff::Parse() {
    ByteReader reader(bytes_.data(), bytes_.size());
    char signature[8];
    if (!reader.Read(signature, sizeof signature) || std::memcmp(signature, kSignature, 8) != 0) {
        Logf("%s: not an archive (no \"Stuffs32\" signature)", fileName_.c_str());
        return false;
    }
    int32_t count = 0;
    // The directory must lie entirely inside the file; this also rejects a negative count and keeps a
    // hostile count from making us reserve gigabytes.
    if (!reader.I32(count) || count < 0 || uint64_t(count) * kRecordSize > reader.Remaining()) {
        Logf("%s: not an archive / truncated directory", fileName_.c_str());
        return false;
    }
    // Example: a 100-byte file leaves 88 bytes after the header, so 2 records (80 bytes) pass and
    // 3 (120) are refused; the loop below therefore reads every record in full.
    directory_.resize(size_t(count));
    int outside = 0;
    std::string firstOutside;
    for (auto& entry : directory_) {
        auto name = reader.Take(kNameSize);
        const char* text = reinterpret_cast<const char*>(name.data());
        // A name that fills all 32 bytes has no terminator, so strnlen stops at 32.
        entry.name.assign(text, strnlen(text, kNameSize));
        reader.I32(entry.size);
        reader.I32(entry.offset);
        if (entry.offset < 0 || entry.size < 0 ||
            uint64_t(entry.offset) + uint64_t(entry.size) > bytes_.size()) {
            // Such entries stay in the directory; only their count and the first name are kept,
            // for the single log line.
            if (outside++ == 0) firstOutside = entry.name;
        }
    }
    if (outside > 0)
        Logf("%s: %d entr%s (first \"%s\") point outside the archive; only the bytes present are used",
             fileName_.c_str(), outside, outside == 1 ? "y" : "ies", firstOutside.c_str());
    return true;
}

bool tStuff::Find(std::string_view name) {
    if (name.size() > kNameSize) return false; // stored names never exceed 32 characters
    for (const auto& entry : directory_) {
        if (!EqualsIgnoreCase(entry.name, name)) continue;
        // Clamp the entry to the bytes that exist so that every later read stays inside the file.
        const int64_t fileSize = int64_t(bytes_.size());
        // Example: in a 1000-byte file, offset 990 with size 50 becomes size 10, and offset 2000
        // becomes 1000 with size 0.
        const int64_t offset = std::clamp<int64_t>(entry.offset, 0, fileSize);
        const int64_t size = std::clamp<int64_t>(entry.size, 0, fileSize - offset);
        currentOffset_ = int32_t(offset);
        currentSize_ = int32_t(size);
        position_ = 0;
        return true;
    }
    return false;
}

std::span<const uint8_t> tStuff::Current() const {
    return std::span<const uint8_t>(bytes_).subspan(size_t(currentOffset_), size_t(currentSize_));
}

bool tStuff::Entry(std::string_view name, std::span<const uint8_t>& out) {
    if (!Find(name)) {
        out = {};
        return false;
    }
    out = Current();
    return true;
}

bool tStuff::Extract(std::string_view name, const std::string& diskFile) {
    std::span<const uint8_t> data;
    if (!Entry(name, data)) return false;
    std::ofstream file(diskFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!file.flush()) {
        Logf("%s: cannot write \"%s\"", fileName_.c_str(), diskFile.c_str());
        return false;
    }
    return true;
}

bool tStuff::Read(void* out, int32_t count) {
    // Bounds are checked against the current entry, not the whole file; the 64-bit sum keeps a
    // large count from wrapping.
    if (count < 0 || position_ < 0 || int64_t(position_) + count > int64_t(currentSize_)) return false;
    if (count > 0) std::memcpy(out, bytes_.data() + currentOffset_ + position_, size_t(count));
    position_ += count;
    return true;
}

} // namespace kov
