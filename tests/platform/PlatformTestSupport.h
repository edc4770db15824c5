// Helpers for the platform tests: a scratch folder and a sink that writes down what it receives.
#pragma once

#include "platform/Platform.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kov::test {

// Creates a unique folder under the system temp path for one test and removes it, with everything
// inside, when destroyed.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kovrant-platform-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
        // deletes nothing.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        // The error_code overload makes removal errors be ignored rather than thrown from a
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    // Only builds the path and creates nothing, which is how tests name missing files.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const {
        // Parent folders are created first, so names such as "a/b.txt" work. The file is opened in
        // binary so the text reaches it byte for byte.
        std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }

private:
    std::string path_;
};

// Logs every sink call as text, with the time of the clock it is given ("<ms> keydown 65").
class LoggingSink final : public platform::InputSink {
public:
    // Without a clock, calls are logged bare; with one, each call gets the elapsed ms since
    // startMs in front.
    explicit LoggingSink(platform::Clock* clock = nullptr, uint32_t startMs = 0)
        : clock_(clock), start_(startMs) {}
    void FormKeyDown(int vk) override { Add("keydown " + std::to_string(vk)); }
    void FormKeyUp(int vk) override { Add("keyup " + std::to_string(vk)); }
    void FormKeyPress(int ch) override { Add("char " + std::to_string(ch)); }
    void FormMouseDown(int b, int x, int y) override { Add(Mouse("mousedown", b, x, y)); }
    void FormMouseMove(int x, int y) override { Add("move " + std::to_string(x) + "," + std::to_string(y)); }
    void FormMouseUp(int b, int x, int y) override { Add(Mouse("mouseup", b, x, y)); }

    // Every call in arrival order, compared whole by the tests.
    std::vector<std::string> calls;

private:
    static std::string Mouse(const char* what, int b, int x, int y) {
        return std::string(what) + " " + std::to_string(b) + " " + std::to_string(x) + "," +
               std::to_string(y);
    }
    void Add(const std::string& text) {
        calls.push_back(clock_ ? std::to_string(clock_->TickCount() - start_) + " " + text : text);
    }
    platform::Clock* clock_;
    uint32_t start_;
};

} // namespace kov::test
