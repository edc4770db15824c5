// Small helpers for the GUI tests: VSP files of solid frames in an in-memory item archive.
#pragma once

#include "gui/ImageList.h"
#include "resources/Stuff.h"
#include "writers/Images.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace kov::test {

// A frame of one colour.
inline writers::Image16 Solid(int w, int h, uint16_t colour) { return writers::Image16(w, h, colour); }

// count frames, frame i of width baseW + i, height baseH, colour firstColour + i.
inline std::vector<uint8_t> VspOf(int count, int baseW, int baseH, uint16_t firstColour = 0x100) {
    std::vector<writers::Image16> frames;
    for (int i = 0; i < count; ++i) frames.push_back(Solid(baseW + i, baseH, uint16_t(firstColour + i)));
    return writers::WriteVsp(frames);
}

// An item archive in memory holding the given files, and the GuiFiles over it.
struct GuiArchive {
    std::unique_ptr<tStuff> archive;
    GuiFiles files;

    explicit GuiArchive(const std::vector<writers::StuffFile>& entries) {
        archive = tStuff::FromMemory(writers::WriteStuff(entries), "invstuff.stuff");
        files.archive = archive.get();
    }
};

inline std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace kov::test
