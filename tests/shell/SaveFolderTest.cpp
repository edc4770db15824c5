// Where saved games go and which files the save and load screens list; the names a save may take.
#include "shell/screens/SaveFolder.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

TEST(SaveFolder, TheOptionThenXdgDataHomeThenHome) {
    const std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    Options options;
    options.saveDir = "/tmp/given";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    ::setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(SaveFolder(options), "/tmp/given");
    options.saveDir.clear();
    EXPECT_EQ(SaveFolder(options), "/tmp/xdg/kovrant/saves");
    ::setenv("XDG_DATA_HOME", "relative", 1); // not an absolute path: ignored, as the convention says
    EXPECT_EQ(SaveFolder(options), "/tmp/home/.local/share/kovrant/saves");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SaveFolder(options), "/tmp/home/.local/share/kovrant/saves");
    ::setenv("HOME", home.c_str(), 1);
    if (xdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
}

TEST(SaveFolder, NamesTheInputBoxMayNotGiveAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"hero", "hero"},       {"  hero 2 ", "hero 2"}, {"", ""},       {"   ", ""},
        {"a/b", ""},            {"..", ""},              {"a..b", ""},   {".hidden", ""},
        {"back\\slash", ""},    {"tab\there", ""},       {"bell\a", ""}, {"del\x7f", ""},
        {"0123456789", "0123456789"},
    };
    for (const auto& [typed, name] : cases) EXPECT_EQ(SaveName(typed), name) << typed;
    EXPECT_EQ(SaveName(std::string(65, 'x')), "");
    EXPECT_EQ(SaveName(std::string(64, 'x')), std::string(64, 'x'));
}

TEST(SaveFolder, TheMasksExtension) {
    EXPECT_EQ(MaskExtension("*.SAV"), ".SAV");
    EXPECT_EQ(MaskExtension("GAME*.tar.gz"), ".gz");
    EXPECT_EQ(MaskExtension("*"), "");
    EXPECT_EQ(MaskExtension("*.*"), ""); // a wildcard is no extension to add to a name
}

TEST(SaveFolder, ListsTheRegularReadableFilesTheMaskMatches) {
    std::string pattern = (fs::temp_directory_path() / "kovrant-list-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const char* name :
         {"b.SAV", "a.SAV", "notes.txt", "c.sav", ".hidden.SAV", "d.SAV.Xy12Ab", "e.SAV.tmp-Xy12Ab"})
        std::ofstream(dir / name) << "x";
    fs::create_directory(dir / "folder.SAV");
    fs::create_symlink(dir / "a.SAV", dir / "link.SAV");     // a link to a save is a save
    fs::create_symlink(dir / "folder.SAV", dir / "dir.SAV"); // a link to a folder is not
    ::mkfifo((dir / "pipe.SAV").c_str(), 0644);
    EXPECT_EQ(ListFiles(dir.string(), "*.SAV"), (std::vector<std::string>{"a.SAV", "b.SAV", "link.SAV"}));
    EXPECT_TRUE(ListFiles((dir / "missing").string(), "*.SAV").empty());
    fs::remove_all(dir);
}

// What a cut-off save left is removed once it is old enough; a save being written, a temporary file of
// another kind of file, a link and the player's own files stay.
TEST(SaveFolder, RemovesTheStaleTemporariesOfCutOffSaves) {
    std::string pattern = (fs::temp_directory_path() / "kovrant-stale-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    struct Entry {
        const char* name;
        bool old;
        bool stays;
    };
    const Entry entries[] = {
        {"hero.SAV.tmp-a1B2c3", true, false},
        {"two.SAV.tmp-000000", true, false},
        {"now.SAV.tmp-a1B2c3", false, true},     // a save in progress
        {"controls.cfg.tmp-a1B2c3", true, true}, // the mask's files only
        {"hero.SAV.backup", true, true},
        {"hero.SAV", true, true},
        {"notes.txt", true, true},
    };
    for (const Entry& e : entries) {
        std::ofstream(dir / e.name) << "x";
        if (e.old) fs::last_write_time(dir / e.name, hourAgo);
    }
    fs::create_symlink(dir / "hero.SAV", dir / "link.SAV.tmp-a1B2c3");
    fs::create_directory(dir / "dir.SAV.tmp-a1B2c3");
    std::vector<std::string> log;
    SetLogSink([&log](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(RemoveStaleTemporaries(dir.string(), "*.SAV", std::chrono::minutes(10)), 2);
    SetLogSink({});
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir / e.name), e.stays) << e.name;
    EXPECT_TRUE(fs::is_symlink(dir / "link.SAV.tmp-a1B2c3"));
    EXPECT_TRUE(fs::is_directory(dir / "dir.SAV.tmp-a1B2c3"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find((dir / "hero.SAV.tmp-a1B2c3").string()), std::string::npos) << log[0];
    EXPECT_EQ(RemoveStaleTemporaries((dir / "missing").string(), "*.SAV", std::chrono::minutes(10)), 0);
    fs::remove_all(dir);
}

} // namespace
} // namespace kov
