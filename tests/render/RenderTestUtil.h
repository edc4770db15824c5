// Small helpers shared by the render tests: patterned sprites, log capture, archives in memory.
#pragma once

#include "core/Surface.h"
#include "io/Stuff.h"
#include "platform/Log.h"
#include "render/Sprites.h"
#include "writers/StuffWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace kov::test {

// A sprite whose every pixel is distinct and non-zero, so a misplaced copy shows.
inline TSprite Patterned(int w, int h, uint16_t base = 1) {
    TSprite s;
    CreateSprite(s, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.Surface->At(x, y) = uint16_t(base + y * 97 + x);
    return s;
}

inline TSprite Filled(int w, int h, uint16_t colour) {
    TSprite s;
    CreateSprite(s, w, h, true);
    for (auto& p : s.Surface->pixels) p = colour;
    return s;
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { SetLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;
};

inline std::unique_ptr<tStuff> Archive(const std::vector<writers::StuffFile>& files,
                                       const std::string& name = "graphics.stuff") {
    return tStuff::FromMemory(writers::WriteStuff(files), name);
}

} // namespace kov::test
