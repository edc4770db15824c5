// The player's configuration folder for games the tests start: never the real ~/.config. Every game
// started through the harness or RunCommand finds XDG_CONFIG_HOME pointing into a temporary folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kov::test {

// Points XDG_CONFIG_HOME at a temporary folder of this test program (made once, removed at exit) unless
// a TempConfigHome is in force.
void EnsureTestConfigHome();

// A fresh, empty configuration folder that is XDG_CONFIG_HOME while it lives (so two games started one
// after the other share it); the value before comes back afterwards and the folder is removed.
class TempConfigHome {
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Where the game keeps its controls under this folder.
    std::filesystem::path ControlsFile() const { return path_ / "kovrant" / "controls.cfg"; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

} // namespace kov::test
