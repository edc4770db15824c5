// Build step: the start configuration "game.cfg" (start x, start y, start level, a free line) into the
// data archive, checked so that a typo fails the build instead of the game's start.
#include "pipeline/Pipeline.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {
namespace {

bool StartsWithInteger(const std::string& line) {
    std::istringstream in(line);
    long value = 0;
    return bool(in >> value);
}

void BuildGameConfig(BuildContext& context) {
    const fs::path source = context.Content() / "game.cfg";
    std::ifstream in(source);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.size() < 3)
        throw std::runtime_error(source.string() + ": want four lines: x, y, level, a free line");
    if (!StartsWithInteger(lines[0]) || !StartsWithInteger(lines[1]))
        throw std::runtime_error(source.string() + ": the first two lines must start with the start x and y");
    if (lines[2].empty())
        throw std::runtime_error(source.string() + ": the third line must name the start level");
    lines.resize(4);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    context.AddEntry(kDataArchive, "game.cfg", std::vector<uint8_t>(text.begin(), text.end()));
}

KOVRANT_BUILD_STEP("game.cfg", 10, BuildGameConfig);

} // namespace
} // namespace kov::pipeline
