#include "world/World.h"

#include "audio/AmbientSounds.h"
#include "audio/MusicPlayer.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Sprites.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"
#include "world/Script.h"

#include <algorithm>

namespace kov {
namespace {

constexpr int kFirstUndrawnTile = 666; // drawing ignores 0 and numbers from here on
constexpr int kExtraColumns = 4;       // drawn left of the screen so wide tiles reach into it
constexpr int kExtraRows = 2;
constexpr int32_t kKeepThreshold = 69; // the hero's keep value: everything below goes with the level
constexpr int kSlideStride = 72;
constexpr uint32_t kIrisClosePauseMs = 2;
constexpr uint32_t kIrisOpenPauseMs = 1;
constexpr int kIrisStepsPerFrame = 8; // the iris moves one pixel a step; a frame is shown every eight
constexpr int kFadeOut[] = {3, 8, 13, 18, 23, 28};
constexpr int kFadeIn[] = {29, 24, 19, 14, 9, 4};

// A one-pixel black rectangle outline, edges inclusive.
void BlackOutline(TSprite& sprite, int left, int top, int right, int bottom) {
    if (!sprite.Surface || left > right || top > bottom || left < 0 || top < 0) return;
    Surface& surface = *sprite.Surface;
    if (right >= surface.width || bottom >= surface.height) return;
    for (int x = left; x <= right; ++x) {
        surface.At(x, top) = 0;
        surface.At(x, bottom) = 0;
    }
    for (int y = top; y <= bottom; ++y) {
        surface.At(left, y) = 0;
        surface.At(right, y) = 0;
    }
}

} // namespace

// ---- tlevel ---------------------------------------------------------------------------------------------

tlevel::tlevel(std::span<const uint8_t> mapBytes, const std::string& mapName,
               std::vector<Decoration>* decorations)
    : TMapp(kCellSize, kCellSize, mapBytes, mapName, decorations) {}

void tlevel::drawtile(PlayContext& play, TSprite& dest, int32_t screenX, int32_t screenY, uint16_t t) {
    if (t < 1 || t >= 1023) return;
    const TileRecord& record = play.Tiles.tiles[t];
    if (record.Loaded) DrawSprite(dest, screenX, screenY, record.image, false, BlitOpaque);
}

void tlevel::drawmap(PlayContext& play, int32_t viewX, int32_t viewY, TSprite& dest) {
    const int32_t tw = tileWidth > 0 ? tileWidth : kCellSize;
    const int32_t th = tileHeight > 0 ? tileHeight : kCellSize;
    // A negative view means the map is smaller than the screen: column 0 stands -view pixels in.
    if (viewX < 0) {
        firstColumn = 0;
        firstScreenX = -viewX;
        lastColumn = (viewX + dest.Width) / kCellSize + 1;
    } else {
        firstColumn = play.CameraX / tw;
        firstScreenX = -(play.CameraX % tw);
        lastColumn = dest.Width / kCellSize + firstColumn + 1;
    }
    if (viewY < 0) {
        firstRow = 0;
        firstScreenY = -viewY;
        lastRow = (viewY + dest.Height) / kCellSize + 1;
    } else {
        firstRow = play.CameraY / th;
        firstScreenY = -(play.CameraY % th);
        lastRow = dest.Height / kCellSize + firstRow + 1;
    }
    lastColumn = std::min(lastColumn, mapWidth - 1);
    lastRow = std::min(lastRow, mapHeight - 1);
    // Where the map does not reach, the screen is black: nothing else would paint over the last picture
    // (a room smaller than the screen would keep a ghost of the level before it beside it).
    const int32_t mapLeft = firstScreenX - firstColumn * tw, mapTop = firstScreenY - firstRow * th;
    if (mapLeft > 0 || mapTop > 0 || mapLeft + mapWidth * tw < dest.Width ||
        mapTop + mapHeight * th < dest.Height)
        FillSprite(dest, 0);
    DrawLayer(play, layer1, dest, false);
}

void tlevel::overmap(PlayContext& play, int32_t, int32_t, TSprite& dest) {
    DrawLayer(play, layer3, dest, true);
}

void tlevel::middlemap(PlayContext& play, TSprite& dest) {
    if (play.World) play.World->objects.DrawAll(play);
    DrawLayer(play, layer2, dest, true);
}

void tlevel::DrawLayer(PlayContext& play, const std::vector<uint16_t>& layer, TSprite& dest, bool over) {
    if (layer.empty() || mapWidth <= 0) return;
    const int32_t tw = tileWidth > 0 ? tileWidth : kCellSize;
    const int32_t th = tileHeight > 0 ? tileHeight : kCellSize;
    const TileTable& table = play.Tiles;
    // The extra cells left of and above the screen stand at their true positions; clipping hides them.
    const int32_t startColumn = std::max(0, firstColumn - kExtraColumns);
    const int32_t startRow = std::max(0, firstRow - kExtraRows);
    const int32_t startX = firstScreenX - (firstColumn - startColumn) * tw;
    int32_t screenY = firstScreenY - (firstRow - startRow) * th;
    for (int32_t row = startRow; row <= lastRow; ++row, screenY += th) {
        int32_t screenX = startX;
        for (int32_t column = startColumn; column <= lastColumn; ++column, screenX += tw) {
            const size_t index = size_t(row) * size_t(mapWidth) + size_t(column);
            if (index >= layer.size()) continue; // a short layer from a damaged file
            const uint16_t t = layer[index];
            if (t == 0 || t >= kFirstUndrawnTile) continue;
            const TileRecord& record = table.tiles[t];
            const uint16_t shown = record.FrameCount == 0 ? t : table.AnimatedFrame(t, play.FrameCounter);
            if (shown >= kTileTableSize || !table.tiles[shown].Loaded) continue;
            const int mode = over && record.Transparent ? BlitSourceKey : BlitOpaque;
            DrawSprite(dest, screenX, screenY, table.tiles[shown].image, false, mode);
        }
    }
}

// ---- tworld ---------------------------------------------------------------------------------------------

tworld::tworld(PlayContext& play) : play_(play) {
    arrivalFlag = 0;
    TLevelInfo scratch;
    RunLevelScript(play_, "init.lvl", scratch, variables, objects);
    const auto& params = play_.params;
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string name = "param" + std::to_string(i + 1);
        VarNode* node = variables.Find(name);
        if (!node) {
            auto fresh = std::make_unique<VarNode>();
            fresh->name = name;
            node = variables.Insert(std::move(fresh));
        }
        node->kind = VarKind::String;
        node->text = params[i].substr(0, kMaxRecordString);
    }
}

tworld::~tworld() = default;

void tworld::RunScript(const std::string& fileName) {
    RunLevelScript(play_, fileName, levelInfo, variables, objects);
}

void tworld::RunItemScript(const std::string& fileName) {
    std::span<const uint8_t> bytes;
    if (play_.DataArchive && play_.DataArchive->Entry(fileName, bytes)) RunScript(fileName);
}

bool tworld::ChangeLevel(const std::string& name, int32_t newShiftX, uint8_t newScriptFlag,
                         tobj* newTraveller, uint8_t newEffect, int32_t newShiftY) {
    levelChanging = true;
    if (name.empty()) return false;
    if (std::span<const uint8_t> header;
        !play_.DataArchive || !play_.DataArchive->Entry(name + ".lvl", header)) {
        problem = "level " + name + " is missing: " + kDataArchiveName + " has no " + name + ".lvl";
        return false;
    }

    // 1. The header script; what it creates waits on the pending list.
    scriptFlag = newScriptFlag;
    levelInfo.scriptFlag = newScriptFlag;
    RunScript(name + ".lvl");
    scriptFlag = 0;
    if (levelInfo.map.empty()) return false;
    // Kept among the variables, so a saved game knows the level to go back to.
    variables.Assign(std::string(kLevelNameVariable) + " = \"" + name + "\"");
    // Ambient sounds play in the levels whose header asks for them.
    if (play_.Ambient) play_.Ambient->AmbientSoundsOn = play_.RandomSound;

    // 2. The old level's own objects go now; the rest go when the new level is installed.
    objects.RemoveLevelBound();
    objects.ProcessKills();

    // 3. The map, read in memory from the level archive.
    const std::string mapName = levelInfo.map + ".map";
    std::span<const uint8_t> bytes;
    if (!play_.DataArchive || !play_.DataArchive->Entry(mapName, bytes)) {
        problem = "level " + name + " has no map: " + kDataArchiveName + " has no " + mapName;
        bytes = {};
    }
    std::vector<Decoration> decorations;
    pending.reset();
    pending = std::make_unique<tlevel>(bytes, mapName, &decorations);
    for (const Decoration& decoration : decorations)
        objects.QueueAdd(std::make_unique<tStaticImage>(decoration.tile, decoration.x, decoration.y));

    pending->info = levelInfo;
    effect = newEffect;
    traveller = newTraveller;

    // 4. Shifts (walking off an edge into a neighbour).
    if (newShiftX != shiftX) play_.CameraX = shiftX - int32_t(play_.ScreenWidth / 2);
    if (newShiftY != shiftY) play_.CameraY = shiftY - int32_t(play_.ScreenHeight / 2);
    shiftX = newShiftX;
    shiftY = newShiftY;

    // 5. Music, when the level names another piece that exists.
    const std::string& music = levelInfo.music;
    if (!music.empty() && music != currentMusic && play_.SoundAvailable && play_.MediaPlayer1) {
        const std::string file = "music\\" + music + ".mid";
        if (play_.MediaPlayer1->Exists(file)) {
            currentMusic = music;
            if (play_.MediaPlayer1->MusicEnabled) play_.MediaPlayer1->PlayMusic(file);
        }
    }
    ++levelChanges;
    return true;
}

void tworld::Update() {
    if (!pending) return;
    TSprite& back = play_.BackSprite;

    // 1. Keep the old level's last picture for the transition, then leave it on a black frame.
    // (Taking the picture after the black fill would make every slide and fade start from black.)
    if (current) {
        DrawSprite(play_.ScreenCopyA, 0, 0, back, false, BlitOpaque);
        FillSprite(back, 0);
        play_.PresentFrame();
        current.reset();
    }
    // 2. Install the new one.
    current = std::move(pending);

    // 3. Its tile set, unless the same one is loaded already.
    if (current->info.tileset != currentTileSet) {
        play_.Tiles.Free();
        const std::string tileFile = current->info.tileset + ".Tiles";
        const std::string path = files::Resolve(play_.dataDir, tileFile);
        if (path.empty())
            problem = "tile set " + tileFile + " is missing from the data folder " + play_.dataDir;
        else
            play_.Tiles.Load(path);
        currentTileSet = current->info.tileset;
    }

    // 4. Shift everything that came along.
    for (tobj* object = objects.First(); object; object = objects.Next()) object->MoveBy(shiftX, shiftY);

    // 5. Arrival point.
    if (arrivalFlag) {
        current->OpenDoors(arrivalX, arrivalY, play_.Tiles);
        bool travellerHere = false;
        objects.ForEach([&](const tobj& object) { travellerHere = travellerHere || &object == traveller; });
        if (travellerHere) traveller->SetPosition(arrivalX, arrivalY);
        arrivalFlag = 0;
    }

    // 6. The transition into the new picture.
    if (effect != EffectNone) {
        objects.CalcAll(play_);
        current->drawmap(play_, play_.ViewX, play_.ViewY, back);
        current->overmap(play_, play_.ViewX, play_.ViewY, back);
        DrawSprite(play_.ScreenCopyB, 0, 0, back, false, BlitOpaque);
        PlayEffect(effect);
    } else {
        FillSprite(back, 0);
        play_.PresentFrame();
    }

    // 7. Hand over: only the hero-like objects stay, then the new level's own objects arrive.
    objects.RemoveBelow(kKeepThreshold);
    objects.FlushPending();
}

void tworld::PlayEffect(uint8_t which) {
    const int w = play_.BackSprite.Width, h = play_.BackSprite.Height;
    switch (which) {
    case EffectSlideFromLeft:
        Slide(w, 0, kSlideStride, true, false);
        break;
    case EffectSlideFromRight:
        Slide(w, w - 1, -kSlideStride, true, true);
        break;
    case EffectSlideFromTop: // the old picture moves down at s, the new one follows it from above
        Slide(h, 0, kSlideStride, false, false);
        break;
    case EffectSlideFromBottom: // the new picture rises at s, pushing the old one up
        Slide(h, h - 1, -kSlideStride, false, true);
        break;
    case EffectIris:
        Iris();
        break;
    case EffectFade:
        Fade();
        break;
    default:
        // Unknown effects show the new picture at once.
        DrawSprite(play_.BackSprite, 0, 0, play_.ScreenCopyB, false, BlitOpaque);
        play_.PresentFrame();
        break;
    }
}

// One sliding transition. s runs from first by stride while 0 < s < size (s = 0 included on the way up);
// at each step the picture drawn at s is placed at s and the other at s - size.
// newFirst: the new picture is the one at s.
void tworld::Slide(int size, int first, int stride, bool horizontal, bool newFirst) {
    TSprite& back = play_.BackSprite;
    const TSprite& atS = newFirst ? play_.ScreenCopyB : play_.ScreenCopyA;
    const TSprite& behind = newFirst ? play_.ScreenCopyA : play_.ScreenCopyB;
    for (int s = first; stride > 0 ? s < size : s > 0; s += stride) {
        if (horizontal) {
            DrawSprite(back, s, 0, atS, false, BlitOpaque);
            DrawSprite(back, s - size, 0, behind, false, BlitOpaque);
        } else {
            DrawSprite(back, 0, s, atS, false, BlitOpaque);
            DrawSprite(back, 0, s - size, behind, false, BlitOpaque);
        }
        play_.PresentFrame();
    }
}

// Black outlines close in from the edges to the centre, then the new picture opens from the centre.
void tworld::Iris() {
    TSprite& back = play_.BackSprite;
    const int w = back.Width, h = back.Height;
    if (w <= 0 || h <= 0) return;
    platform::Clock& clock = *play_.platform.clock;
    DrawSprite(back, 0, 0, play_.ScreenCopyA, false, BlitOpaque);
    const int closeSteps = w / 2;
    for (int i = 0; i < closeSteps; ++i) {
        const int insetX = i, insetY = i * h / w;
        BlackOutline(back, insetX, insetY, w - 1 - insetX, h - 1 - insetY);
        clock.Sleep(kIrisClosePauseMs);
        if (i % kIrisStepsPerFrame == kIrisStepsPerFrame - 1 || i == closeSteps - 1) play_.PresentFrame();
    }
    const int openSteps = h / 2;
    for (int r = 1; r <= openSteps; ++r) {
        const int halfWidth = r * w / h;
        const ClipRect clip{w / 2 - halfWidth, h / 2 - r, w / 2 + halfWidth, h / 2 + r};
        DrawSpriteClipped(back, 0, 0, play_.ScreenCopyB, false, clip, BlitOpaque);
        clock.Sleep(kIrisOpenPauseMs);
        if (r % kIrisStepsPerFrame == 0 || r == openSteps) play_.PresentFrame();
    }
}

void tworld::Fade() {
    TSprite& back = play_.BackSprite;
    const int w = back.Width, h = back.Height;
    if (work_.Width != w || work_.Height != h || work_.Empty()) CreateSprite(work_, w, h, true);
    auto step = [&](const TSprite& picture, int level) {
        DrawSprite(work_, 0, 0, picture, false, BlitOpaque);
        play_.Effects.Darken(work_, 0, 0, w - 1, h - 1, level);
        DrawSprite(back, 0, 0, work_, false, BlitOpaque);
        play_.PresentFrame();
    };
    for (int level : kFadeOut) step(play_.ScreenCopyA, level);
    for (int level : kFadeIn) step(play_.ScreenCopyB, level);
}

} // namespace kov
