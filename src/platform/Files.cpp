/*
 * Maps Windows-style data names onto a case-sensitive POSIX file system, and reads, writes and
 * lists whole files. Resolve walks a name one component at a time: it takes an exact match when
 * one exists, else the first case-insensitive match in the sorted listing from Entries.
 * WriteAtomic writes a mkstemp temporary beside the target, syncs it, renames it over the target
 * and then syncs the folder. TemporaryTarget recognises the names of those temporaries. ReadAll
 * and List accept only regular files.
 */
#include "platform/Files.h"

#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kov::files {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryLetters = 6; // what mkstemp puts in place of its XXXXXX

bool Exists(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // No doubled separator is added, and an empty dir leaves the name relative.
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The folder's entries in a fixed order, so that a case-insensitive match is the same on every run.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir gives no defined order. Sorting by bytes puts "ITEMS" before "items", so the same
    // one wins the case-insensitive search on every run.
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteAllFd(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A write interrupted by a signal is retried, and a short write continues from where
            // it stopped.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

std::string Resolve(const std::string& root, std::string_view name) {
    // Split on either separator; empty and "." components add nothing.
    std::vector<std::string> parts;
    std::string current;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            // "Items\.\allresources.res" gives the parts Items and allresources.res. ".." is kept
            // as an ordinary component.
            if (!current.empty() && current != ".") parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != ".") parts.push_back(current);

    std::string path = root;
    // With an empty root, a leading separator keeps the result absolute.
    if (path.empty() && !name.empty() && (name[0] == '/' || name[0] == '\\')) path.push_back('/');
    struct stat st {};
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string exact = Join(path, part);
        // The exact name is tried first, so a correctly cased path never lists a folder.
        if (Exists(exact, st)) {
            path = std::move(exact);
        } else {
            std::string found;
            for (const std::string& entry : Entries(path)) {
                if (::strcasecmp(entry.c_str(), part.c_str()) == 0) {
                    found = entry;
                    break;
                }
            }
            if (found.empty()) return {};
            path = Join(path, found);
            // The stat is repeated so st describes the matched entry for the folder check below.
            if (!Exists(path, st)) return {};
        }
        // Every component but the last must be a folder.
        if (i + 1 < parts.size() && !S_ISDIR(st.st_mode)) return {};
    }
    // A name that is empty or only separators and dots answers the root itself when it exists, and
    // "." for an empty root.
    if (parts.empty() && !Exists(path.empty() ? "." : path, st)) return {};
    return path.empty() ? "." : path;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    struct stat st {};
    // fstat on the opened file refuses folders and devices without a second lookup by name.
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file);
        return false;
    }
    out.resize(size_t(st.st_size));
    // The size comes from fstat, so a file that shrank meanwhile fails through the count check. An
    // empty file is read as success with nothing in out.
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
    bool ok = got == out.size() && !std::ferror(file);
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteAtomic(path, bytes, WriteOptions{});
}

bool WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, const WriteOptions& options) {
    // The temporary sits in the target's folder, so the rename stays on one file system and
    // replaces the target in one step.
    std::string temp = path + std::string(kTemporaryMark) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int err = errno;
        Logf("%s: cannot create a temporary file: %s", path.c_str(), std::strerror(err));
        if (options.why) *options.why = std::strerror(err);
        return false;
    }
    ::fchmod(fd, 0644); // mkstemp makes the file private; saves are ordinary files
    // The bytes go out in two halves so the halfway hook runs between them: 10 bytes give 5 and 5,
    // and 1 byte gives 0 and 1.
    const size_t half = bytes.size() / 2;
    bool ok = WriteAllFd(fd, bytes.data(), half);
    if (ok && options.halfway && !options.halfway()) {
        ok = false;
        // ENOSPC is set so the log and why report the hook's failure as a full disk.
        errno = ENOSPC;
    }
    ok = ok && WriteAllFd(fd, bytes.data() + half, bytes.size() - half) && ::fsync(fd) == 0;
    // errno is saved before close can change it. close runs even after a failed write, so the
    // descriptor is never leaked.
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Logf("%s: cannot write: %s", path.c_str(), std::strerror(err));
        if (options.why) *options.why = std::strerror(err);
        return false;
    }
    // Make the rename itself durable.
    std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string_view TemporaryTarget(std::string_view name) {
    // "hero.SAV.tmp-a1B2c3" has 19 characters and the suffix 11, leaving "hero.SAV". The length
    // check keeps the answered target from ever being empty.
    const size_t suffix = kTemporaryMark.size() + kTemporaryLetters;
    if (name.size() <= suffix) return {};
    const std::string_view target = name.substr(0, name.size() - suffix);
    if (name.substr(target.size(), kTemporaryMark.size()) != kTemporaryMark) return {};
    for (const char c : name.substr(name.size() - kTemporaryLetters))
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return target;
}

std::vector<std::string> List(const std::string& dir) {
    std::vector<std::string> files;
    for (const std::string& entry : Entries(dir)) {
        struct stat st {};
        // stat follows links, so a link to a regular file is listed. Entries that vanish or cannot
        // be stat'ed are skipped.
        if (Exists(Join(dir, entry), st) && S_ISREG(st.st_mode)) files.push_back(entry);
    }
    return files;
}

} // namespace kov::files
