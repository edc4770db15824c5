// Data files: Windows-style names from the data ("Items\allresources.res") resolved on a
// case-sensitive file system, and whole-file reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kov::files {

// Resolves name (with '\' or '/' separators) under root, matching every path component
// case-insensitively when no exact match exists. Answers the real path, or an empty string.
std::string Resolve(const std::string& root, std::string_view name);
// Whole-file read; false when the file cannot be opened or read.
bool ReadAll(const std::string& path, std::vector<uint8_t>& out);
// Writes a file atomically (temporary file + rename): a failure leaves any old file intact.
bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
// What went wrong with the last write, and a hook for tests run when half the bytes are in the temporary
// file: answering false makes the write fail there, as a full disk would; it may also end the process.
struct WriteOptions {
    std::string* why = nullptr; // receives the reason of a failure ("No space left on device")
    std::function<bool()> halfway;
};
bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, const WriteOptions& options);
// The temporary file WriteAtomic writes first is the target's name, ".tmp-" and six letters or digits
// ("hero.SAV.tmp-a1B2c3"). TemporaryTarget answers the name such a file was to become ("hero.SAV"), or
// nothing for any other name.
std::string_view TemporaryTarget(std::string_view name);
// Names of the regular files in a folder (not recursive), sorted.
std::vector<std::string> List(const std::string& dir);

} // namespace kov::files
