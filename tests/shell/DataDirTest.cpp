// Where the game looks for its data: --data, $KOVRANT_DATA, the build tree's folder beside the game, the
// installed folder under the prefix.
#include "shell/CommandLine.h"
#include "shell/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Sets or clears KOVRANT_DATA for one case and restores what the test run had.
class DataEnv {
public:
    explicit DataEnv(const char* value) {
        if (const char* old = std::getenv("KOVRANT_DATA")) saved_ = old;
        if (value) {
            setenv("KOVRANT_DATA", value, 1);
        } else {
            unsetenv("KOVRANT_DATA");
        }
    }
    ~DataEnv() {
        if (saved_) {
            setenv("KOVRANT_DATA", saved_->c_str(), 1);
        } else {
            unsetenv("KOVRANT_DATA");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST(DataDir, LookupOrder) {
    const fs::path root = fs::temp_directory_path() / ("kovrant-datadir-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // prefix/bin holds the game; "tree" is a build tree with its data beside the game.
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "prefix" / "share" / "kovrant" / "data");
    fs::create_directories(root / "tree" / "data");
    fs::create_directories(root / "tree" / "share" / "kovrant" / "data"); // never preferred over tree/data
    fs::create_directories(root / "bare");
    const std::string prefixBin = (root / "prefix" / "bin").string();
    const std::string installed = (root / "prefix" / "share" / "kovrant" / "data").string();
    const std::string tree = (root / "tree").string();

    struct Case {
        const char* what;
        const char* option; // --data
        const char* env;    // KOVRANT_DATA
        std::string exeDir;
        std::string expected;
    } cases[] = {
        {"--data wins over everything", "/opt/x", "/env/y", tree, "/opt/x"},
        {"the environment wins over the folders", nullptr, "/env/y", tree, "/env/y"},
        {"an empty environment value is not a folder", nullptr, "", tree, tree + "/data"},
        {"a build tree uses data beside the game", nullptr, nullptr, tree, tree + "/data"},
        {"an installed game uses PREFIX/share/kovrant/data", nullptr, nullptr, prefixBin, installed},
        {"with neither, the build tree's place is named", nullptr, nullptr, (root / "bare").string(),
         (root / "bare" / "data").string()},
    };
    for (const Case& c : cases) {
        DataEnv env(c.env);
        Options options;
        if (c.option) options.dataDir = c.option;
        EXPECT_EQ(FindDataDir(options, c.exeDir), c.expected) << c.what;
    }
    fs::remove_all(root);
}

} // namespace
} // namespace kov
