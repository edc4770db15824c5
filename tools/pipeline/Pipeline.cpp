/*
 * Build steps register into one shared list during static initialisation. BuildData copies and
 * sorts that list, then runs every step against a single BuildContext. The context keeps archive
 * entries in memory, keyed by archive and then by entry name, along with named tile numbers that
 * later steps look up. Only after the last step are the five archives written as loose files. Any
 * exception stops the build and is printed, and BuildData answers false.
 */
#include "pipeline/Pipeline.h"

#include "writers/StuffWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace kov::pipeline {

std::vector<BuildStep>& BuildSteps() {
    // A function-local static is built on first use, so registrations from other files' static
    // initialisers can add to it safely in any order.
    static std::vector<BuildStep> steps;
    return steps;
}

void BuildContext::AddEntry(const std::string& archive, const std::string& name, std::vector<uint8_t> bytes) {
    if (name.size() > 32) throw std::runtime_error("archive entry name longer than 32 characters: " + name);
    // A repeated name replaces the earlier entry. The map keeps the entries sorted by name, which
    // is the order WriteStuff gets them in.
    archives_[archive][name] = std::move(bytes);
}

void BuildContext::WriteLoose(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    fs::path path = out_ / relativePath;
    // Creates the missing parent folders first, so "music/town.mid" works on a fresh output
    // folder.
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void BuildContext::WriteLoose(const std::string& relativePath, const std::string& text) {
    WriteLoose(relativePath, std::vector<uint8_t>(text.begin(), text.end()));
}

void BuildContext::DefineTile(const std::string& tileSet, const std::string& name, int number) {
    tiles_[tileSet][name] = number;
}

int BuildContext::TileNumber(const std::string& tileSet, const std::string& name) const {
    auto set = tiles_.find(tileSet);
    if (set == tiles_.end()) throw std::runtime_error("unknown tile set \"" + tileSet + "\"");
    auto tile = set->second.find(name);
    if (tile == set->second.end())
        throw std::runtime_error("tile set \"" + tileSet + "\" has no tile named \"" + name + "\"");
    return tile->second;
}

const std::map<std::string, int>& BuildContext::Tiles(const std::string& tileSet) const {
    // Unlike TileNumber, an unknown set gives an empty map here instead of an error.
    static const std::map<std::string, int> none;
    auto set = tiles_.find(tileSet);
    return set == tiles_.end() ? none : set->second;
}

bool BuildData(const fs::path& content, const fs::path& out) {
    // Sorts a copy, so the registry itself stays in registration order.
    auto steps = BuildSteps();
    std::sort(steps.begin(), steps.end(), [](const BuildStep& a, const BuildStep& b) {
        return a.order != b.order ? a.order < b.order : std::string(a.name) < b.name;
    });
    BuildContext context(content, out);
    try {
        fs::create_directories(out);
        for (const auto& step : steps) {
            std::printf("  %s\n", step.name);
            std::fflush(stdout);
            step.run(context);
        }
        // All five archives are written on every build, even one that no step filled; a failing
        // step leaves them unwritten.
        for (const char* archive : {kGraphicsArchive, kSoundsArchive, kDataArchive, kTitleArchive, kItemArchive}) {
            std::vector<writers::StuffFile> files;
            auto found = context.Archives().find(archive);
            if (found != context.Archives().end())
                for (const auto& [name, bytes] : found->second) files.push_back({name, bytes});
            context.WriteLoose(archive, writers::WriteStuff(files));
            std::printf("  %s: %zu entries\n", archive, files.size());
        }
    } catch (const std::exception& error) {
        // The error message names the failing content, as each step formats it.
        std::fprintf(stderr, "kovrant-tool: build-data: %s\n", error.what());
        return false;
    }
    return true;
}

} // namespace kov::pipeline
