// Starts the real SDL build in a virtual X display and checks that the title shows in the window.
#include "platform/Png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

TEST(WindowSmoke, TitleShowsInARealWindow) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    const fs::path dir = fs::temp_directory_path() / ("kovrant-smoke-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "title.png";
    const fs::path log = dir / "log.txt";
    // Ten seconds of real time reach the title pictures even in a slow sanitizer build.
    // Leak checking is off for this one run: the X11 and D-Bus libraries SDL loads for a real window keep
    // allocations of their own until exit. Our code's leaks are checked by every headless test.
    const std::string command = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " +
                                std::string(KOVRANT_GAME_BIN) + " --play --data " KOVRANT_DATA_DIR +
                                " --run-ms 10000 --screenshot " + shot.string() + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << log;

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(kov::png::ReadRgba(shot.string(), width, height, pixels));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    size_t lit = 0;
    for (uint32_t pixel : pixels)
        if ((pixel & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, pixels.size() / 4) << "the title picture should fill the window, not leave it black";
    fs::remove_all(dir);
}

} // namespace
