/*
 * Keeps XDG_CONFIG_HOME of the test process inside temporary folders. Either one folder per
 * process is made on first need and removed at exit, or a TempConfigHome sets a scoped folder and
 * puts the previous value back.
 */
#include "support/ConfigHome.h"

#include <atomic>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kov::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "kovrant-test-config-";

// The pid and a process-wide counter keep folder names unique. A leftover folder from an earlier
// process with the same pid is wiped first, and errors are swallowed through error.
fs::path NewFolder() {
    static std::atomic<int> counter{0};
    const fs::path path = fs::temp_directory_path() /
                          (std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code error;
    fs::remove_all(path, error);
    fs::create_directories(path, error);
    return path;
}

// Whether XDG_CONFIG_HOME already names one of the tests' folders.
bool PointsAtTestFolder() {
    const char* value = std::getenv("XDG_CONFIG_HOME");
    if (!value) return false;
    const fs::path path(value);
    // This holds for any folder NewFolder makes, so EnsureTestConfigHome leaves a TempConfigHome's
    // folder in force.
    return path.parent_path() == fs::temp_directory_path() && path.filename().string().rfind(kPrefix, 0) == 0;
}

fs::path& ProcessFolder() {
    static fs::path folder;
    return folder;
}

void RemoveProcessFolder() {
    std::error_code error;
    if (!ProcessFolder().empty()) fs::remove_all(ProcessFolder(), error);
}

} // namespace

void EnsureTestConfigHome() {
    if (PointsAtTestFolder()) return;
    if (ProcessFolder().empty()) {
        ProcessFolder() = NewFolder();
        // The exit handler is registered together with the folder's creation, so it is registered
        // only once.
        std::atexit(RemoveProcessFolder);
    }
    ::setenv("XDG_CONFIG_HOME", ProcessFolder().c_str(), 1);
}

TempConfigHome::TempConfigHome() : path_(NewFolder()) {
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) previous_ = value;
    ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (previous_)
        ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    std::error_code error;
    fs::remove_all(path_, error);
}

} // namespace kov::test
