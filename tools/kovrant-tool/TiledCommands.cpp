// kovrant-tool export-tiled LEVEL OUT_DIR and import-tiled MAP.tmx OUT.map: a level's map and tile set as a
// Tiled map and tileset, and such a map back in the game's map format.
#include "kovrant-tool/Command.h"
#include "kovrant-tool/ToolInput.h"

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Png.h"
#include "shell/Game.h"
#include "world/World.h"
#include "writers/Tiled.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kov::tool {
namespace {

namespace fs = std::filesystem;
using writers::tiled::Encoding;

// A Tiled map of the largest map the game reads (4096 x 4096 cells) as CSV stays far below this.
constexpr uintmax_t kMaxTiledFile = 512u << 20;

// The file must be a regular file of at most kMaxTiledFile bytes before anything is read. The
// whole file goes into text, and only a hard stream error counts as failure.
bool ReadWhole(const fs::path& path, std::string& text) {
    std::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kMaxTiledFile || error) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file renamed into place, so a failed write never leaves half a file.
bool WriteWhole(const fs::path& path, const void* data, size_t size) {
    // The temporary sits next to the target with ".part" added, for example "out/town.tmx.part",
    // so the rename stays within one folder.
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), std::streamsize(size));
        // The stream is checked after the write, so a short write fails before the rename.
        if (!out) return false;
    }
    std::error_code error;
    // Rename replaces an existing target. If the rename fails, the temporary is removed.
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

// Accepts only the four lower-case names. For anything else the return is false and encoding keeps
// its earlier value.
bool ParseEncoding(const std::string& name, Encoding& encoding) {
    if (name == "csv") encoding = Encoding::Csv;
    else if (name == "base64") encoding = Encoding::Base64;
    else if (name == "zlib") encoding = Encoding::Zlib;
    else if (name == "gzip") encoding = Encoding::Gzip;
    else return false;
    return true;
}

// The game's tile table as the tiles the Tiled tileset shows: every tile with a picture.
writers::tiled::TileSet TileSetOf(const TileTable& table, const std::string& name) {
    // Tile numbers run from 1 to kMaxTileImage, so tile 0 is never exported. Tiles that are not
    // loaded or have no picture are left out.
    writers::tiled::TileSet set{name, {}};
    for (int t = 1; t <= kMaxTileImage; ++t) {
        const TileRecord& record = table.tiles[size_t(t)];
        if (!record.Loaded || record.image.Empty()) continue;
        writers::TileSource tile;
        tile.number = t;
        tile.shape = record.Shape;
        tile.level = record.Level;
        // Animation frames are taken from index 1, at most 20 of them. For example FrameCount 3
        // copies Frames[1], Frames[2] and Frames[3].
        tile.frames.assign(record.Frames.begin() + 1, record.Frames.begin() + 1 + std::min<int>(record.FrameCount, 20));
        tile.transparent = record.Transparent;
        tile.markFlag = record.MarkFlag;
        tile.doorFlag = record.DoorFlag;
        tile.breakFlag = record.BreakFlag;
        tile.shotPassFlag = record.ShotPassFlag;
        tile.useFlag = record.UseFlag;
        tile.terrain = record.Terrain;
        // Open and use tile lists are each capped at 21 entries, whatever their counts say.
        tile.openTiles.assign(record.OpenTiles.begin(), record.OpenTiles.begin() + std::min<int>(record.OpenCount, 21));
        tile.useTiles.assign(record.UseTiles.begin(), record.UseTiles.begin() + std::min<int>(record.UseCount, 21));
        const Surface& surface = *record.image.Surface;
        // The picture is copied pixel by pixel into an Image16 of the same size, keeping the
        // 16-bit values.
        tile.image = writers::Image16(surface.width, surface.height);
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x) tile.image.At(x, y) = surface.At(x, y);
        set.tiles.push_back(std::move(tile));
    }
    return set;
}

// Options may come anywhere: "--data DIR" and "--encoding E", where E is checked by ParseEncoding.
// The map layer encoding defaults to CSV.
int ExportTiled(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string dataDir;
    Encoding encoding = Encoding::Csv;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data") {
            if (i + 1 >= args.size()) return Fail("--data needs a folder");
            dataDir = args[++i];
        } else if (args[i] == "--encoding") {
            if (i + 1 >= args.size() || !ParseEncoding(args[++i], encoding))
                return Fail("--encoding needs csv, base64, zlib or gzip");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return Fail("usage: export-tiled LEVEL OUT_DIR [--data DIR] [--encoding E]");
    const std::string& levelName = positional[0];
    const fs::path outDir = positional[1];
    if (dataDir.empty()) dataDir = DefaultDataDir();

    // The setup matches render-map: a headless platform without sound or music, and the level
    // archive from the data folder.
    LogCapture log;
    platform::BackendOptions backend;
    backend.sound = false;
    backend.music = false;
    auto platform = platform::CreateHeadlessPlatform(backend);
    if (!platform) return Fail("the headless platform could not start");
    Options options;
    options.headless = true;
    options.dataDir = dataDir;
    Game game(*platform, options, dataDir);
    game.DataArchive = game.OpenArchive(kDataArchiveName);
    if (!game.DataArchive) return Fail(log.Reason(dataDir, "the level archive cannot be read"));

    // The level's header script names its map and tile set.
    game.World = std::make_unique<tworld>(game);
    // Only the header is needed. A level whose header leaves no pending load is refused as well.
    if (!game.World->ChangeLevel(levelName, 0, 0, nullptr, EffectNone, 0) || !game.World->pending)
        return Fail(levelName + ".lvl: missing, or its header names no map");
    // Both names come from the pending level's info.
    const TLevelInfo info = game.World->pending->info;
    const std::string mapEntry = info.map + ".map";
    std::span<const uint8_t> mapBytes;
    // The map is read raw from the level archive and parsed by the writers' own reader, not taken
    // from the world.
    if (!game.DataArchive->Entry(mapEntry, mapBytes)) return Fail(mapEntry + ": not in " + kDataArchiveName);
    writers::LevelMap map;
    std::string error;
    if (!writers::ReadLevelMap(mapBytes, map, error)) return Fail(mapEntry + ": " + error);

    const std::string tileFile = info.tileset + ".Tiles";
    // The tile set is a loose file in the data folder, named after the header's tileset with
    // ".Tiles" added. An empty name, or a name that does not resolve, fails here.
    const std::string tilePath = files::Resolve(dataDir, tileFile);
    if (info.tileset.empty() || tilePath.empty()) return Fail(tileFile + ": tile set not found in " + dataDir);
    TileTable table;
    if (!table.Load(tilePath)) return Fail(log.Reason(tilePath, "the tile set cannot be read"));

    writers::tiled::ExportedMap exported;
    // ExportMap produces the map and tileset texts together with an RGBA sheet of the tileset's
    // pictures.
    if (!writers::tiled::ExportMap(map, TileSetOf(table, info.tileset), encoding, exported, error))
        return Fail(mapEntry + ": " + error);
    std::error_code fsError;
    // Any error from creating the folder is not checked here; it shows up as a failed write below.
    fs::create_directories(outDir, fsError);
    // Files are named after the header's names. For example map "town" with tile set "forest"
    // gives town.tmx, forest.tsx and forest.png in OUT_DIR.
    const fs::path tmx = outDir / (info.map + ".tmx"), tsx = outDir / (info.tileset + ".tsx"),
                   png = outDir / (info.tileset + ".png");
    if (!WriteWhole(tmx, exported.tmx.data(), exported.tmx.size())) return Fail(tmx.string() + ": cannot be written");
    if (!WriteWhole(tsx, exported.tsx.data(), exported.tsx.size())) return Fail(tsx.string() + ": cannot be written");
    // The sheet's row pitch is given in pixels, equal to its width.
    if (!png::WriteRgba(png.string(), exported.sheet.width, exported.sheet.height, exported.sheet.pixels.data(),
                        exported.sheet.width))
        return Fail(png.string() + ": cannot be written");
    // On success the three written paths are printed on one line.
    std::printf("%s %s %s\n", tmx.string().c_str(), tsx.string().c_str(), png.string().c_str());
    return 0;
}

// The map text and every file it refers to are read with ReadWhole and its size limit.
int ImportTiled(const std::vector<std::string>& args) {
    if (args.size() != 2) return Fail("usage: import-tiled MAP.tmx OUT.map");
    const fs::path tmx = args[0];
    std::string text;
    if (!ReadWhole(tmx, text)) return Fail(tmx.string() + ": cannot be read");
    const fs::path folder = tmx.parent_path();
    // Relative names inside the map, such as its tileset, are resolved against the .tmx file's own
    // folder, not the working folder.
    const writers::tiled::ReadFileFn readFile = [&](const std::string& relative, std::string& out) {
        return ReadWhole(folder / relative, out);
    };
    writers::LevelMap map;
    std::string error;
    if (!writers::tiled::ImportMap(text, tmx.string(), readFile, map, error)) return Fail(error);
    // The output is written through WriteWhole, so a failed write leaves any earlier OUT.map in
    // place.
    const std::vector<uint8_t> bytes = writers::WriteLevelMap(map);
    if (!WriteWhole(args[1], bytes.data(), bytes.size())) return Fail(args[1] + ": cannot be written");
    return 0;
}

// The usage string lists the four values ParseEncoding accepts.
KOVRANT_TOOL_COMMAND("export-tiled", "LEVEL OUT_DIR [--data DIR] [--encoding csv|base64|zlib|gzip]",
                     "a level's map as a Tiled map (.tmx) with its tile set as a Tiled tileset (.tsx, .png)",
                     ExportTiled);
KOVRANT_TOOL_COMMAND("import-tiled", "MAP.tmx OUT.map",
                     "a Tiled map (as export-tiled writes them) back in the game's map format", ImportTiled);

} // namespace
} // namespace kov::tool
