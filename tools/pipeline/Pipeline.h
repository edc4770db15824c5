// The content pipeline: build steps turn readable sources in content/ into the game's data folder.
// Each step registers itself with KOVRANT_BUILD_STEP and adds archive entries or loose files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kov::pipeline {

namespace fs = std::filesystem;

// The five archives of the data folder.
inline constexpr const char* kGraphicsArchive = "graphics.stuff";
inline constexpr const char* kSoundsArchive = "sounds.stuff";
inline constexpr const char* kDataArchive = "maps_n_levels_n_junk.stuff";
inline constexpr const char* kTitleArchive = "title.stuff";
inline constexpr const char* kItemArchive = "invstuff.stuff";

class BuildContext {
public:
    BuildContext(fs::path content, fs::path out) : content_(std::move(content)), out_(std::move(out)) {}

    const fs::path& Content() const { return content_; }
    const fs::path& Out() const { return out_; }

    // Adds (or replaces) an entry of one of the five archives; written when all steps are done.
    void AddEntry(const std::string& archive, const std::string& name, std::vector<uint8_t> bytes);
    // Writes a loose file under the data folder (relative path with '/' separators); throws on failure.
    void WriteLoose(const std::string& relativePath, const std::vector<uint8_t>& bytes);
    void WriteLoose(const std::string& relativePath, const std::string& text);

    const std::map<std::string, std::map<std::string, std::vector<uint8_t>>>& Archives() const { return archives_; }

    // Named tile numbers of a tile set, defined by the step that builds the set and used by the steps that
    // build maps. TileNumber throws, naming the set and the tile, when the name is unknown.
    void DefineTile(const std::string& tileSet, const std::string& name, int number);
    int TileNumber(const std::string& tileSet, const std::string& name) const;
    const std::map<std::string, int>& Tiles(const std::string& tileSet) const;

private:
    fs::path content_;
    fs::path out_;
    std::map<std::string, std::map<std::string, std::vector<uint8_t>>> archives_;
    std::map<std::string, std::map<std::string, int>> tiles_;
};

// Steps throw std::runtime_error with a message that names the source file on bad content.
using BuildStepFn = void (*)(BuildContext& context);

struct BuildStep {
    const char* name;
    int order; // steps run in ascending order (equal orders by name)
    BuildStepFn run;
};

std::vector<BuildStep>& BuildSteps();

struct BuildStepRegistration {
    explicit BuildStepRegistration(const BuildStep& step) { BuildSteps().push_back(step); }
};

// Runs every step and writes the archives. Prints progress to stdout; answers false (after printing
// the error) when a step fails.
bool BuildData(const fs::path& content, const fs::path& out);

} // namespace kov::pipeline

#define KOVRANT_PIPELINE_CONCAT2(a, b) a##b
#define KOVRANT_PIPELINE_CONCAT(a, b) KOVRANT_PIPELINE_CONCAT2(a, b)
// The pipeline is an object library, so every registered step is linked in.
#define KOVRANT_BUILD_STEP(...)                                                                                  \
    static const ::kov::pipeline::BuildStepRegistration KOVRANT_PIPELINE_CONCAT(buildStep_, __LINE__){          \
        ::kov::pipeline::BuildStep{__VA_ARGS__}}
