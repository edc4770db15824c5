#include "platform/Files.h"
#include "platform/Log.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kov::files {
namespace {

TEST(FilesResolve, WindowsNamesFindTheRealFile) {
    test::ScratchDir dir;
    dir.Write("Items/allresources.res", "items");
    dir.Write("music/Town.MID", "midi");
    dir.Write("Maps/Cave/level1.map", "map");
    dir.Write("maps/cave/LEVEL1.map", "other"); // an exact match must win over a case-insensitive one
    dir.Write("plain.txt", "x");
    const std::pair<const char*, const char*> cases[] = {
        {"Items\\allresources.res", "Items/allresources.res"},
        {"items\\ALLRESOURCES.RES", "Items/allresources.res"},
        {"ITEMS/AllResources.res", "Items/allresources.res"},
        {"music\\town.mid", "music/Town.MID"},
        {"Maps\\Cave\\level1.map", "Maps/Cave/level1.map"},
        {"maps/cave/LEVEL1.map", "maps/cave/LEVEL1.map"},
        {"plain.txt", "plain.txt"},
        {".\\music\\\\town.mid", "music/Town.MID"},
        {"Items", "Items"},
    };
    for (auto [name, real] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Resolve(dir.Path(), name), dir.File(real));
    }
    const char* missing[] = {"Items\\nothing.res", "nothing\\allresources.res", "plain.txt\\inside",
                             "music\\town.mid\\x", "Items\\allresources.re"};
    for (const char* name : missing) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Resolve(dir.Path(), name), "");
    }
    EXPECT_EQ(Resolve(dir.File("nowhere"), "plain.txt"), "");
}

TEST(FilesReadWrite, AtomicWriteThenReadBack) {
    test::ScratchDir dir;
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 'k', 'o', 'v'};
    std::string path = dir.File("SAVE1.sav");
    ASSERT_TRUE(WriteAtomic(path, bytes));
    std::vector<uint8_t> read = {9, 9};
    ASSERT_TRUE(ReadAll(path, read));
    EXPECT_EQ(read, bytes);
    ASSERT_TRUE(WriteAtomic(path, {}));
    ASSERT_TRUE(ReadAll(path, read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(List(dir.Path()), std::vector<std::string>{"SAVE1.sav"}); // no temporary files left behind
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FilesReadWrite, AWriteThatFailsHalfWayKeepsTheOldFileAndSaysWhy) {
    test::ScratchDir dir;
    const std::string path = dir.Write("keep.sav", "the first save");
    std::vector<uint8_t> bytes(4096, 'n');
    std::string why;
    int calls = 0;
    WriteOptions options;
    options.why = &why;
    options.halfway = [&] {
        ++calls;
        // Half the new file is on the disk beside the old one, which is untouched so far.
        std::vector<std::string> names = List(dir.Path());
        EXPECT_EQ(names.size(), 2u);
        for (const std::string& name : names)
            EXPECT_EQ(TemporaryTarget(name), name == "keep.sav" ? "" : "keep.sav") << name;
        return false; // the disk is full
    };
    SetLogSink([](const std::string&) {});
    EXPECT_FALSE(WriteAtomic(path, bytes, options));
    SetLogSink({});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(why, std::strerror(ENOSPC));
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadAll(path, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "the first save");
    EXPECT_EQ(List(dir.Path()), std::vector<std::string>{"keep.sav"});

    options.halfway = [] { return true; };
    why.clear();
    ASSERT_TRUE(WriteAtomic(path, bytes, options));
    EXPECT_EQ(why, "");
    ASSERT_TRUE(ReadAll(path, read));
    EXPECT_EQ(read, bytes);
}

// Only names the atomic write gives its temporary files name a target: a file of the player's that looks
// alike is no temporary file.
TEST(FilesReadWrite, TemporaryNamesAndTheirTargets) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"hero.SAV.tmp-a1B2c3", "hero.SAV"},
        {"x.tmp-ZZZZZZ", "x"},
        {"hero.SAV.tmp-a1B2c", ""},   // five letters
        {"hero.SAV.tmp-a1B2c3d", ""}, // seven
        {"hero.SAV.tmp-a1B2_3", ""},  // not a letter or digit
        {".tmp-a1B2c3", ""},          // no target
        {"hero.SAV.TMP-a1B2c3", ""},  // the mark is written in lower case
        {"hero.SAV.backup", ""},      // six letters after a dot: a copy the player made
        {"hero.SAV", ""},
        {"", ""},
    };
    for (const auto& [name, target] : cases) EXPECT_EQ(TemporaryTarget(name), target) << name;
}

TEST(FilesReadWrite, FailuresLeaveOldFilesAlone) {
    test::ScratchDir dir;
    std::vector<uint8_t> read;
    EXPECT_FALSE(ReadAll(dir.File("missing"), read));
    EXPECT_FALSE(ReadAll(dir.Path(), read)); // a folder is not a file

    std::string path = dir.Write("keep.sav", "old");
    std::vector<std::string> log;
    SetLogSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(WriteAtomic(dir.File("no/such/folder/x.sav"), {1, 2}));
    // Renaming over a folder fails after the data was written: the temporary must go and the folder stay.
    std::filesystem::create_directory(dir.File("taken"));
    dir.Write("taken/inside", "i");
    EXPECT_FALSE(WriteAtomic(dir.File("taken"), {1, 2}));
    SetLogSink({});
    EXPECT_EQ(log.size(), 2u);
    ASSERT_TRUE(ReadAll(path, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "old");
    EXPECT_EQ(List(dir.Path()), std::vector<std::string>{"keep.sav"});
}

TEST(FilesList, SortedRegularFilesOnly) {
    test::ScratchDir dir;
    dir.Write("b.sav", "");
    dir.Write("A.sav", "");
    dir.Write("c.txt", "");
    dir.Write("sub/d.sav", "");
    EXPECT_EQ(List(dir.Path()), (std::vector<std::string>{"A.sav", "b.sav", "c.txt"}));
    EXPECT_TRUE(List(dir.File("missing")).empty());
}

} // namespace
} // namespace kov::files
