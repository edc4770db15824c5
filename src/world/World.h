// The world: the current and pending level, every map object and the game variables; level changes
// with their transitions, and the layered drawing of a level around the objects.
#pragma once

#include "core/Surface.h"
#include "script/VarList.h"
#include "world/Objects.h"
#include "world/TileMap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kov {

struct PlayContext;

// A level's header values, set by its script.
struct TLevelInfo {
    std::string map;
    std::string music;
    std::string tileset;
    std::string monsterlist;
    std::string itemlist;
    std::string left;
    std::string right;
    std::string up;
    std::string down;
    uint8_t scriptFlag = 0;
};

// One level: its tile map, its header, and the drawing of its ground and over layers.
class tlevel : public TMapp {
public:
    tlevel() = default;
    // Reads the map file bytes (32 x 32 cells); decorations of the map go to decorations.
    tlevel(std::span<const uint8_t> mapBytes, const std::string& mapName,
           std::vector<Decoration>* decorations);

    TLevelInfo info;

    // The visible window written by drawmap and read by overmap.
    int32_t firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    int32_t firstScreenX = 0, firstScreenY = 0;

    // One tile, opaque, when 1 <= t < 1023 and its image is loaded.
    virtual void drawtile(PlayContext& play, TSprite& dest, int32_t screenX, int32_t screenY, uint16_t t);
    // The ground layer (layer 1) under the objects.
    virtual void drawmap(PlayContext& play, int32_t viewX, int32_t viewY, TSprite& dest);
    // The over layer (layer 3) above the objects, over the window drawmap chose.
    virtual void overmap(PlayContext& play, int32_t viewX, int32_t viewY, TSprite& dest);
    // Every object, then layer 2 row by row. The frame loop does not use it.
    virtual void middlemap(PlayContext& play, TSprite& dest);

private:
    void DrawLayer(PlayContext& play, const std::vector<uint16_t>& layer, TSprite& dest, bool over);
};

// The game variable holding the name of the level last changed to, so a saved game can go back to it.
inline constexpr const char* kLevelNameVariable = "levelname";

// Transition effects of a level change.
enum LevelEffect : uint8_t {
    EffectNone = 0,
    EffectSlideFromLeft = 1,
    EffectSlideFromRight = 2,
    EffectSlideFromTop = 3,
    EffectSlideFromBottom = 4,
    EffectIris = 5,
    EffectFade = 6,
};

class tworld {
public:
    // An empty world; runs "init.lvl" and adds the command-line parameters as param1..paramN.
    explicit tworld(PlayContext& play);
    ~tworld();
    tworld(const tworld&) = delete;
    tworld& operator=(const tworld&) = delete;

    // Builds the pending level from name + ".lvl". False when the name is empty or the header names no map.
    bool ChangeLevel(const std::string& name, int32_t newShiftX, uint8_t newScriptFlag, tobj* newTraveller,
                     uint8_t newEffect, int32_t newShiftY);
    // Once per game tick: installs a pending level (tile set, shifts, arrival, transition, hand-over).
    void Update();
    // Runs a level script (a file of the data archive) against this world.
    void RunScript(const std::string& fileName);
    // Runs an item's own script (NAME.iteminfo) when the archive has one: most items have none, so a
    // missing one is not worth a log line.
    void RunItemScript(const std::string& fileName);

    int32_t shiftX = 0;
    int32_t shiftY = 0;
    uint8_t effect = EffectNone;
    std::unique_ptr<tlevel> current;
    std::unique_ptr<tlevel> pending;
    tobj* traveller = nullptr; // not owned: the hero, who lives in objects
    std::string currentMusic;
    TLevelInfo levelInfo;
    uint8_t scriptFlag = 0;
    tvarlist variables;
    tobjlist objects;
    std::string currentTileSet;
    int32_t arrivalX = 0;
    int32_t arrivalY = 0;
    uint8_t arrivalFlag = 0;
    // Counts the level changes built so far; callers that touch level objects compare it to notice that
    // a change freed them.
    uint32_t levelChanges = 0;
    // Why a level could not be built or installed (its header, map or tile set is missing); the shell
    // tells the player and clears it.
    std::string problem;
    // Set by a level change, cleared by the frame loop whenever it draws a frame.
    bool levelChanging = false;

private:
    void PlayEffect(uint8_t which);
    void Slide(int steps, int first, int stride, bool horizontal, bool newFirst);
    void Iris();
    void Fade();

    PlayContext& play_;
    TSprite work_; // the fade's darkened copy, made once
};

} // namespace kov
