// The game as a person installs it: `cmake --install` into a prefix, and the Debian package installed into
// a scratch root. The installed game must find its own data and reach the main menu.
#include "pipeline/art/Emblem.h"
#include "platform/Png.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kov::test::ReadText;
using kov::test::RunCommand;

bool HaveProgram(const std::string& name) {
    // Asks the shell with command -v, which succeeds only when the name resolves to something
    // runnable.
    return RunCommand("command -v " + name).exitCode == 0;
}

// Wraps a path in single quotes so spaces in it survive the shell.
std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The game started from its installed place, with no --data and no KOVRANT_DATA, from an unrelated
// folder: it has to find its data through its own location. Escape skips the title; after three seconds
// in the menu the state is written.
void ExpectGameReachesMainMenu(const fs::path& game, const fs::path& work) {
    // ESC is pressed 300 ms after the start.
    std::ofstream(work / "input.txt") << "300 press ESC\n";
    const fs::path state = work / "state.json";
    // Removed first so a dump left by an earlier run cannot pass for this one.
    fs::remove(state);
    // env -u removes KOVRANT_DATA from the game's environment.
    const auto run = RunCommand("cd " + Quote(work) + " && env -u KOVRANT_DATA " + Quote(game) +
                                " --headless --play --run-ms 4000 --input input.txt --dump-state state.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string dump = ReadText(state);
    EXPECT_NE(dump.find("\"mode\":\"MainMenu\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("kest1.mid"), std::string::npos) << "the menu's music came from the installed data\n"
                                                         << dump;
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is cleared first in case an earlier run left it, then the work folder the
        // game starts from is made.
        dir_ = fs::temp_directory_path() / ("kovrant-install-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // cmake --install of this build into dir_/prefix.
    void InstallPrefix() {
        // KOVRANT_BUILD_DIR is joined to the literals beside it at compile time, so it must be a
        // string literal; each test that needs the prefix installs it again.
        const auto run = RunCommand(std::string(KOVRANT_CMAKE_BIN) +
                                    " --install " KOVRANT_BUILD_DIR " --prefix " + Quote(prefix()));
        // An ASSERT in a void helper leaves only the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    fs::path prefix() const { return dir_ / "prefix"; }

    fs::path dir_;
};

TEST_F(Install, PrefixHoldsProgramsDataDesktopFilesAndManPages) {
    ASSERT_NO_FATAL_FAILURE(InstallPrefix());
    const char* files[] = {
        "bin/kovrant",
        "bin/kovrant-tool",
        "share/kovrant/data/graphics.stuff",
        "share/kovrant/data/sounds.stuff",
        "share/kovrant/data/maps_n_levels_n_junk.stuff",
        "share/kovrant/data/title.stuff",
        "share/kovrant/data/invstuff.stuff",
        "share/kovrant/data/rndsnd.txt",
        "share/kovrant/data/town.Tiles",
        "share/applications/kovrant.desktop",
        "share/metainfo/io.github.kovrant.Kovrant.metainfo.xml",
        "share/man/man6/kovrant.6",
        "share/man/man1/kovrant-tool.1",
    };
    for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    EXPECT_TRUE(fs::is_directory(prefix() / "share/kovrant/data/music"));
    // The build's bookkeeping and the icons' source pictures stay out of the installed data.
    EXPECT_FALSE(fs::exists(prefix() / "share/kovrant/data/.stamp"));
    EXPECT_FALSE(fs::exists(prefix() / "share/kovrant/data/icons"));

    const fs::path man6 = prefix() / "share/man/man6/kovrant.6";
    EXPECT_NE(ReadText(man6).find(KOVRANT_VERSION_TEXT), std::string::npos) << "the man page names the version";
    // The man pages are checked only where groff exists; -ww turns on all warnings and -z drops
    // the output, so any text left over is a warning.
    if (HaveProgram("groff")) {
        for (const char* page : {"share/man/man6/kovrant.6", "share/man/man1/kovrant-tool.1"}) {
            const auto check = RunCommand("groff -man -ww -z " + Quote(prefix() / page));
            EXPECT_EQ(check.exitCode, 0) << page;
            EXPECT_EQ(check.output, "") << page;
        }
    }
}

TEST_F(Install, EveryIconSizeIsTheEmblemOnATransparentGround) {
    ASSERT_NO_FATAL_FAILURE(InstallPrefix());
    for (int size : kov::art::kIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = prefix() / "share/icons/hicolor" / folder / "apps/kovrant.png";
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(kov::png::ReadRgba(icon.string(), width, height, pixels)) << icon;
        EXPECT_EQ(width, size) << icon;
        EXPECT_EQ(height, size) << icon;
        // Pixels come row by row, size times size of them.
        ASSERT_EQ(pixels.size(), size_t(size) * size_t(size));
        // The top byte is read as alpha: 0 is fully clear, 0xff fully solid.
        EXPECT_EQ(pixels[0] >> 24, 0u) << folder << ": the corner is see-through";
        // Centre index: for size 48, row 24 times 48 plus column 24 gives 1176.
        const uint32_t centre = pixels[size_t(size / 2) * size_t(size) + size_t(size / 2)];
        EXPECT_EQ(centre >> 24, 0xffu) << folder << ": the emblem's middle is solid";
    }
}

TEST_F(Install, DesktopEntryAndMetadataPassTheValidators) {
    ASSERT_NO_FATAL_FAILURE(InstallPrefix());
    // Both validators must be present; without them the test is skipped, not failed.
    if (!HaveProgram("desktop-file-validate") || !HaveProgram("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli missing: install desktop-file-utils and appstream "
                        "(scripts/setup lists them)";
    const auto desktop =
        RunCommand("desktop-file-validate " + Quote(prefix() / "share/applications/kovrant.desktop"));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    // Empty output means not even a hint was printed.
    EXPECT_EQ(desktop.output, "") << "no warnings or hints";
    const auto metainfo =
        RunCommand("appstreamcli validate --no-net " +
                   Quote(prefix() / "share/metainfo/io.github.kovrant.Kovrant.metainfo.xml"));
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
    EXPECT_NE(metainfo.output.find("successful"), std::string::npos) << metainfo.output;
    const std::string text = ReadText(prefix() / "share/metainfo/io.github.kovrant.Kovrant.metainfo.xml");
    // The release entry's version must match the build's version text.
    EXPECT_NE(text.find("version=\"" KOVRANT_VERSION_TEXT "\""), std::string::npos) << text;
    EXPECT_NE(text.find("kovrant.desktop"), std::string::npos) << "launches through the desktop entry";
}

TEST_F(Install, InstalledProgramsFindTheInstalledData) {
    ASSERT_NO_FATAL_FAILURE(InstallPrefix());
    ExpectGameReachesMainMenu(prefix() / "bin/kovrant", dir_ / "work");
    const auto version = RunCommand(Quote(prefix() / "bin/kovrant") + " --version");
    EXPECT_EQ(version.exitCode, 0);
    // The exact output, newline included.
    EXPECT_EQ(version.output, "kovrant " KOVRANT_VERSION_TEXT "\n");
    // The tool reads the same data folder the installed game does.
    const auto render = RunCommand("cd " + Quote(dir_ / "work") + " && env -u KOVRANT_DATA " +
                                   Quote(prefix() / "bin/kovrant-tool") + " render-map house1 house1.png");
    EXPECT_EQ(render.exitCode, 0) << render.output;
    // The ternary gives 0 for a missing file, where file_size would throw; the picture must be
    // larger than 1000 bytes.
    EXPECT_GT(fs::exists(dir_ / "work/house1.png") ? fs::file_size(dir_ / "work/house1.png") : 0u, 1000u);
}

// Only root can run dpkg; the package is installed into a scratch root whose package database is a copy
// of this machine's, so dpkg checks the package's dependencies against what is really installed.
TEST_F(Install, DebianPackageInstallsRunsAndRemoves) {
    if (::geteuid() != 0) GTEST_SKIP() << "the Debian package test needs root (it runs dpkg); skipped";
    if (!HaveProgram("dpkg") || !HaveProgram("dpkg-shlibdeps"))
        GTEST_SKIP() << "dpkg or dpkg-shlibdeps (dpkg-dev) missing: not a Debian system";
    const fs::path packages = dir_ / "packages";
    const auto cpack =
        RunCommand(std::string(KOVRANT_CPACK_BIN) +
                   " -G DEB --config " KOVRANT_BUILD_DIR "/CPackConfig.cmake -B " + Quote(packages));
    ASSERT_EQ(cpack.exitCode, 0) << cpack.output;
    // dpkg's answer ends in a newline, trimmed before it goes into the package file name.
    std::string arch = RunCommand("dpkg --print-architecture").output;
    while (!arch.empty() && arch.back() == '\n') arch.pop_back();
    const fs::path deb = packages / ("kovrant_" KOVRANT_VERSION_TEXT "_" + arch + ".deb");
    ASSERT_TRUE(fs::exists(deb)) << deb << "\n" << cpack.output;

    const std::string depends = RunCommand("dpkg-deb -f " + Quote(deb) + " Depends").output;
    // The package's Depends field must name each of these packages.
    for (const char* needed : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsndfile1", "timgm6mb-soundfont"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " missing from: " << depends;
    const std::string contents = RunCommand("dpkg-deb -c " + Quote(deb)).output;
    for (const char* file : {"./usr/bin/kovrant", "./usr/bin/kovrant-tool", "./usr/share/kovrant/data/title.stuff",
                             "./usr/share/applications/kovrant.desktop"})
        EXPECT_NE(contents.find(file), std::string::npos) << file;

    const fs::path root = dir_ / "root";
    // dpkg needs info and updates folders and a status file under the root; the status is copied
    // so it lists the host's real packages.
    fs::create_directories(root / "var/lib/dpkg/info");
    fs::create_directories(root / "var/lib/dpkg/updates");
    fs::copy_file("/var/lib/dpkg/status", root / "var/lib/dpkg/status");
    const auto install = RunCommand("dpkg --root=" + Quote(root) + " -i " + Quote(deb));
    ASSERT_EQ(install.exitCode, 0) << install.output;
    ASSERT_TRUE(fs::exists(root / "usr/bin/kovrant"));
    // The game runs from inside the scratch root, so it has to find the data installed there.
    ExpectGameReachesMainMenu(root / "usr/bin/kovrant", dir_ / "work");

    const auto remove = RunCommand("dpkg --root=" + Quote(root) + " -r kovrant");
    EXPECT_EQ(remove.exitCode, 0) << remove.output;
    EXPECT_FALSE(fs::exists(root / "usr/bin/kovrant"));
    // Removal must take the data folder as well as the program.
    EXPECT_FALSE(fs::exists(root / "usr/share/kovrant/data"));
}

} // namespace
