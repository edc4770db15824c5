// Level maps to Tiled and back, on small maps built with the writers: every layer and encoding survives the
// round trip to the byte, and maps Tiled could hold but the game cannot are refused with the file, the
// layer and the position.
#include "writers/LevelMapFile.h"
#include "writers/MapWriter.h"
#include "writers/Tiled.h"
#include "writers/Xml.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace kov::writers {
namespace {

using tiled::Encoding;

// Fills a w x h image with one colour and then clears pixel (0, 0), so every tile built from it
// has both a coloured pixel and a colour-0 pixel for the sheet test to check.
Image16 Picture(int w, int h, uint16_t colour) {
    Image16 image(w, h, colour);
    image.At(0, 0) = 0; // one see-through pixel in the corner
    return image;
}

// Tiles 1..6 of a little set: 4 is a door that opens to 5, 6 is an animated over-layer tile, 3 is taller.
tiled::TileSet SmallSet() {
    tiled::TileSet set{"little", {}};
    for (int t = 1; t <= 6; ++t) {
        TileSource tile;
        tile.number = t;
        // Each tile gets its own colour from its number. Tile 2, for example, gets Rgb565(80, 40,
        // 20), which the sheet test rebuilds to find its expected pixel.
        tile.image = Picture(32, 32, Rgb565(40 * t, 20 * t, 10 * t));
        set.tiles.push_back(tile);
    }
    // tiles is indexed from 0 while numbers start at 1, so tiles[1] is tile 2, tiles[3] is tile 4
    // and tiles[5] is tile 6. The tileset test expects exactly these values back as tile
    // properties.
    set.tiles[1].shape = 5;
    set.tiles[1].level = 2;
    set.tiles[1].terrain = 3;
    // Making tile 3 taller than the others is what makes every sheet slot 64 x 64 and gives the
    // tileset a vertical tile offset.
    set.tiles[2].image = Picture(32, 64, Rgb565(200, 200, 0));
    set.tiles[3].shape = 0;
    set.tiles[3].doorFlag = 1;
    set.tiles[3].breakFlag = 2;
    set.tiles[3].openTiles = {5};
    set.tiles[3].markFlag = 1;
    set.tiles[5].transparent = 1;
    set.tiles[5].frames = {1, 2};
    set.tiles[5].useFlag = 1;
    set.tiles[5].useTiles = {2, 1};
    return set;
}

MapGrid Grid(int w, int h, std::vector<uint16_t> cells) {
    return MapGrid{w, h, std::move(cells)};
}

// A 4 x 3 map with every layer.
LevelMap FullMap() {
    LevelMap map;
    map.width = 4;
    map.height = 3;
    // Cells run row by row, so index = row * 4 + column; ground cell 10, at (2, 2), is 0, an empty
    // cell.
    map.ground = Grid(4, 3, {1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 0, 5});
    // The two decorations are tile 6 at index 5, which is (1, 1), and tile 3 at index 11, which is
    // (3, 2); these become the two tile objects checked below.
    map.decorations = Grid(4, 3, {0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 3});
    map.over = Grid(4, 3, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6});
    map.fourth = Grid(4, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2});
    return map;
}

struct Exported {
    tiled::ExportedMap files;
    std::string error;
};

// EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
// void; on failure the caller still gets whatever was filled in, and its own checks fail on that.
Exported Export(const LevelMap& map, Encoding encoding = Encoding::Csv) {
    Exported out;
    EXPECT_TRUE(tiled::ExportMap(map, SmallSet(), encoding, out.files, out.error)) << out.error;
    return out;
}

struct Imported {
    // Stays false unless ImportMap returns true.
    bool ok = false;
    LevelMap map;
    std::string error;
};

// The map text read back with the given tileset text as "little.tsx".
Imported Import(const std::string& tmx, const std::string& tsx) {
    Imported result;
    // Only "little.tsx" can be read; every other path reports failure, which is how the
    // missing-tileset case gets its error.
    const tiled::ReadFileFn readFile = [&](const std::string& path, std::string& text) {
        if (path != "little.tsx") return false;
        text = tsx;
        return true;
    };
    // Errors are expected to name this path, so the import cases look for "levels/little.tmx" in
    // the message.
    result.ok = tiled::ImportMap(tmx, "levels/little.tmx", readFile, result.map, result.error);
    return result;
}

// Replaces only the first occurrence. A fragment that is not there fails the test and leaves the
// text unchanged, so a change in the exporter's output shows up here instead of the case quietly
// testing an unmodified map.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture text lacks: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string WithoutGround(std::string tmx) {
    // The ground layer is taken to be the one written with id 1.
    const size_t start = tmx.find("<layer id=\"1\"");
    EXPECT_NE(start, std::string::npos);
    // The + 9 covers the 8 characters of "</layer>" and the one character after it.
    if (start != std::string::npos) tmx.erase(start, tmx.find("</layer>", start) + 9 - start);
    return tmx;
}

TEST(TiledRoundTrip, EveryLayerSetAndEncodingGivesTheSameFile) {
    LevelMap groundOnly;
    groundOnly.width = 3;
    groundOnly.height = 2;
    groundOnly.ground = Grid(3, 2, {1, 2, 3, 0, 5, 6});
    LevelMap emptyDecorations = FullMap(); // the quest's maps: a decoration block with nothing in it
    // Twelve zero cells keep a decoration block that holds nothing, and clearing fourth drops
    // layer 4.
    emptyDecorations.decorations.cells.assign(12, 0);
    emptyDecorations.fourth = {};
    LevelMap mapp = FullMap();
    mapp.mapp = true;
    // The Mapp variants carry no decorations, because the import refuses a Mapp map that has them.
    mapp.decorations = {};
    mapp.fourth = {};
    LevelMap mappGroundOnly = groundOnly;
    mappGroundOnly.mapp = true;

    const struct {
        const char* name;
        LevelMap map;
    } maps[] = {{"all four layers", FullMap()},
                {"ground only", groundOnly},
                {"empty decorations", emptyDecorations},
                {"Mapp with over", mapp},
                {"Mapp ground only", mappGroundOnly}};
    for (const auto& c : maps) {
        // The comparison is against the writer's bytes, and the map handed to the exporter is the
        // one the reader produced from them, so the test checks file to file, not struct to
        // struct.
        const std::vector<uint8_t> original = WriteLevelMap(c.map);
        LevelMap read;
        std::string error;
        ASSERT_TRUE(ReadLevelMap(original, read, error)) << c.name << ": " << error;
        for (Encoding encoding : {Encoding::Csv, Encoding::Base64, Encoding::Zlib, Encoding::Gzip}) {
            const Exported exported = Export(read, encoding);
            const Imported back = Import(exported.files.tmx, exported.files.tsx);
            // The encoding is printed as an int because the enum has no stream operator here.
            ASSERT_TRUE(back.ok) << c.name << " encoding " << int(encoding) << ": " << back.error;
            EXPECT_EQ(WriteLevelMap(back.map), original) << c.name << " encoding " << int(encoding);
        }
    }
}

TEST(TiledRoundTrip, DecorationsAreTileObjectsOnWholeCells) {
    const Exported exported = Export(FullMap());
    std::string error;
    const auto root = xml::Parse(exported.files.tmx, error);
    ASSERT_TRUE(root) << error;
    const xml::Node* group = nullptr;
    for (const xml::Node* g : root->Children("objectgroup"))
        if (g->Attribute("name") == "decorations") group = g;
    ASSERT_TRUE(group);
    const auto objects = group->Children("object");
    // One object for each nonzero decoration cell: 6 at index 5 and 3 at index 11.
    ASSERT_EQ(objects.size(), 2u);
    // Tile 6 at column 1, row 1: Tiled anchors tile objects at their bottom-left corner.
    EXPECT_EQ(objects[0]->Attribute("gid"), "6");
    EXPECT_EQ(objects[0]->Attribute("x"), "32");
    EXPECT_EQ(objects[0]->Attribute("y"), "64");
    // The slot is 64 pixels (tile 3 is tall), and the objects have its size so Tiled does not shrink them.
    EXPECT_EQ(objects[0]->Attribute("width"), "64");
    EXPECT_EQ(objects[0]->Attribute("height"), "64");
    EXPECT_EQ(objects[1]->Attribute("gid"), "3");
    // Tile 3 at (3, 2) has x = 3 * 32 = 96 and bottom edge y = (2 + 1) * 32 = 96.
    EXPECT_EQ(objects[1]->Attribute("x"), "96");
    EXPECT_EQ(objects[1]->Attribute("y"), "96");
    // Layers in drawing order: ground, decorations, over, layer 4.
    std::vector<std::string> order;
    for (const auto& child : root->children)
        if (child->name == "layer" || child->name == "objectgroup") order.push_back(child->Attribute("name"));
    EXPECT_EQ(order, (std::vector<std::string>{"ground", "decorations", "over", "layer4"}));
}

TEST(TiledTileset, EachTileCarriesItsGameData) {
    const Exported exported = Export(FullMap());
    std::string error;
    const auto root = xml::Parse(exported.files.tsx, error);
    ASSERT_TRUE(root) << error;
    std::map<int, std::map<std::string, std::string>> properties;
    std::map<int, std::vector<std::string>> animations;
    for (const xml::Node* tile : root->Children("tile")) {
        // Tiled ids start at 0, so adding 1 gives the game's tile number used as the key.
        const int number = std::stoi(tile->Attribute("id")) + 1;
        if (const xml::Node* list = tile->Child("properties"))
            for (const xml::Node* p : list->Children("property"))
                properties[number][p->Attribute("name")] = p->Attribute("value");
        if (const xml::Node* animation = tile->Child("animation"))
            for (const xml::Node* frame : animation->Children("frame")) {
                animations[number].push_back(frame->Attribute("tileid"));
                EXPECT_EQ(frame->Attribute("duration"), std::to_string(tiled::kAnimationFrameMs));
            }
    }
    // All six tiles must carry properties, including those SmallSet gives no extra data.
    ASSERT_EQ(properties.size(), 6u);
    const std::map<std::string, std::string> expected2{{"shape", "5"}, {"level", "2"}, {"terrain", "3"}};
    EXPECT_EQ(properties[2], expected2);
    const std::map<std::string, std::string> expected4{
        {"shape", "0"}, {"door", "true"}, {"break", "2"}, {"mark", "true"}, {"opentiles", "5"}};
    EXPECT_EQ(properties[4], expected4);
    const std::map<std::string, std::string> expected6{
        {"shape", "1"}, {"transparent", "true"}, {"frames", "1,2"}, {"use", "true"}, {"usetiles", "2,1"}};
    EXPECT_EQ(properties[6], expected6);
    // The tile itself, then its frames, as Tiled tile ids (number - 1).
    EXPECT_EQ(animations[6], (std::vector<std::string>{"5", "0", "1"}));
    // Tile 1 has no frames, so it must have no animation element at all.
    EXPECT_EQ(animations.count(1), 0u);
}

TEST(TiledTileset, SheetSlotsFitTheTallestTileAndKeepTransparency) {
    const Exported exported = Export(FullMap());
    const ImageRgba& sheet = exported.files.sheet;
    // Tile 3 is 32 x 64, so every slot is 64 x 64, drawn 32 pixels lower to start at its cell's top.
    EXPECT_EQ(sheet.width, 16 * 64);
    EXPECT_EQ(sheet.height, 64);
    EXPECT_NE(exported.files.tsx.find("<tileoffset x=\"0\" y=\"32\"/>"), std::string::npos);
    // Tile n's slot starts at x = (n - 1) * 64, so slot(2, 5, 5) reads sheet pixel (69, 5).
    const auto slot = [&](int number, int x, int y) { return sheet.At((number - 1) * 64 + x, y); };
    const uint16_t colour2 = Rgb565(80, 40, 20);
    // Splits the RGB565 value into its 5-, 6- and 5-bit channels.
    const uint32_t r = colour2 >> 11, g = colour2 >> 5 & 63, b = colour2 & 31;
    // Each channel is widened to 8 bits by repeating its top bits, with alpha 0xFF. A 5-bit 31
    // gives 248 | 7 = 255, and 0 stays 0.
    EXPECT_EQ(slot(2, 5, 5), 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2));
    EXPECT_EQ(slot(2, 0, 0), 0xFF000000u) << "colour 0 of a ground tile is drawn black";
    EXPECT_EQ(slot(6, 0, 0), 0u) << "colour 0 of a transparent tile is see-through";
    EXPECT_EQ(slot(2, 40, 40), 0u) << "outside a 32 x 32 tile the slot is empty";
    // Shifting by 24 keeps only the alpha byte, so any opaque colour passes. Row 60 lies below the
    // 32 rows a normal tile would fill.
    EXPECT_EQ(slot(3, 10, 60) >> 24, 0xFFu) << "the tall tile fills its slot's height";
}

TEST(TiledExport, MapsWithTilesTheSetLacksAreRefused) {
    struct Case {
        const char* what;
        LevelMap map;
        const char* expected;
    };
    LevelMap ground = FullMap();
    ground.ground.cells[6] = 9; // column 2, row 1
    LevelMap over = FullMap();
    // Index 1 is column 1 of row 0, and 700 is far past the set's six tiles.
    over.over.cells[1] = 700;
    LevelMap decorations = FullMap();
    // Index 11 is (3, 2), the cell that already holds tile 3; 8 is not in the set.
    decorations.decorations.cells[11] = 8;
    const Case cases[] = {{"ground", ground, "layer \"ground\": tile 9 at (2, 1)"},
                          {"over", over, "layer \"over\": tile 700 at (1, 0)"},
                          {"decorations", decorations, "layer \"decorations\": tile 8 at (3, 2)"}};
    for (const Case& c : cases) {
        tiled::ExportedMap files;
        std::string error;
        // Each case must fail, and its message must name the layer, the tile and the (column, row)
        // position.
        EXPECT_FALSE(tiled::ExportMap(c.map, SmallSet(), Encoding::Csv, files, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TiledImport, MapsTheGameCannotHoldAreRefusedWithFileLayerAndPosition) {
    const Exported csv = Export(FullMap());
    // The compression cases need a map whose data carries a compression attribute, so they start
    // from the zlib export.
    const Exported zlib = Export(FullMap(), Encoding::Zlib);
    const std::string& tmx = csv.files.tmx;
    const std::string& tsx = csv.files.tsx;
    // The exporter's CSV text for ground rows 0 and 1. Cases rewrite it: "too few cells" drops row
    // 1, leaving 8 of the 12 cells.
    const std::string groundRow1 = "1,2,3,4,\n4,3,2,1,";
    // In the flipped case, 2147483650 is 2^31 + 2: tile 2 with the top bit Tiled uses as a flip
    // flag. "Not XML" cuts the map text to its first 200 characters. The decoration cases move
    // object 1 from x 32, y 64, or object 2 onto object 1's cell.
    struct Case {
        const char* what;
        std::string tmx;
        std::string tsx;
        // Fragments are checked separately, so their order and the rest of the wording may change.
        std::vector<std::string> expected; // every fragment must be in the message
    } cases[] = {
        {"unknown tile", Replace(tmx, groundRow1, "1,2,3,4,\n4,3,99,1,"), tsx,
         {"levels/little.tmx", "layer \"ground\"", "(2, 1)", "tile 99", "little.tsx"}},
        {"tile the set lists without game data", tmx, Replace(tsx, "name=\"shape\"", "name=\"note\""),
         {"layer \"ground\"", "(0, 0)", "tile 1"}},
        {"flipped tile", Replace(tmx, groundRow1, "1,2,3,4,\n4,3,2147483650,1,"), tsx,
         {"layer \"ground\"", "(2, 1)", "flipped"}},
        {"layer of another size", Replace(tmx, "name=\"over\" width=\"4\" height=\"3\"", "name=\"over\" width=\"3\" height=\"3\""),
         tsx, {"layer \"over\"", "3 x 3", "4 x 3"}},
        {"too few cells", Replace(tmx, groundRow1, "1,2,3,4,"), tsx, {"layer \"ground\"", "has 8 cells", "12"}},
        {"cells of another size", Replace(tmx, "tilewidth=\"32\" tileheight=\"32\"", "tilewidth=\"16\" tileheight=\"16\""),
         tsx, {"levels/little.tmx", "16 x 16"}},
        {"no ground layer", WithoutGround(tmx), tsx, {"levels/little.tmx", "no tile layer \"ground\""}},
        {"renamed ground layer", Replace(tmx, "name=\"ground\"", "name=\"floor\""), tsx, {"layer \"floor\"", "ground"}},
        {"unknown layer", Replace(tmx, "name=\"layer4\"", "name=\"clouds\""), tsx, {"layer \"clouds\""}},
        {"layer twice", Replace(tmx, "name=\"layer4\"", "name=\"over\""), tsx, {"layer \"over\" appears twice"}},
        {"decoration off the grid", Replace(tmx, "x=\"32\" y=\"64\"", "x=\"40\" y=\"64\""), tsx,
         {"layer \"decorations\"", "object 1", "(40, 64)", "grid"}},
        {"decoration off the map", Replace(tmx, "x=\"32\" y=\"64\"", "x=\"128\" y=\"64\""), tsx,
         {"object 1", "(128, 64)", "off the map"}},
        {"two decorations in one cell", Replace(tmx, "x=\"96\" y=\"96\"", "x=\"32\" y=\"64\""), tsx,
         {"object 2", "shares its cell"}},
        {"stretched decoration", Replace(tmx, "y=\"64\" width=\"64\"", "y=\"64\" width=\"32\""), tsx,
         {"object 1", "stretched"}},
        {"decoration that is no tile", Replace(tmx, "gid=\"6\" ", ""), tsx, {"object 1", "not a tile object"}},
        {"unknown decoration tile", Replace(tmx, "gid=\"6\" ", "gid=\"60\" "), tsx, {"object 1", "tile 60"}},
        {"zstd compression", Replace(zlib.files.tmx, "compression=\"zlib\"", "compression=\"zstd\""), tsx,
         {"layer \"ground\"", "zstd"}},
        {"damaged zlib data", Replace(zlib.files.tmx, "compression=\"zlib\">\n   eN", "compression=\"zlib\">\n   AA"),
         tsx, {"layer \"ground\"", "damaged"}},
        {"missing tileset", Replace(tmx, "source=\"little.tsx\"", "source=\"gone.tsx\""), tsx,
         {"levels/little.tmx", "gone.tsx", "cannot be read"}},
        {"infinite map", Replace(tmx, "infinite=\"0\"", "infinite=\"1\""), tsx, {"infinite"}},
        {"not XML", tmx.substr(0, 200), tsx, {"levels/little.tmx", "XML"}},
        {"Mapp with decorations", Replace(tmx, "value=\"map01\"", "value=\"Mapp\""), tsx, {"Mapp"}},
    };
    for (const Case& c : cases) {
        const Imported result = Import(c.tmx, c.tsx);
        // Each case must be refused, and every fragment is looked for in the one error message.
        EXPECT_FALSE(result.ok) << c.what;
        for (const std::string& fragment : c.expected)
            EXPECT_NE(result.error.find(fragment), std::string::npos)
                << c.what << ": \"" << fragment << "\" not in: " << result.error;
    }
}

TEST(TiledImport, TiledsOtherWaysOfWritingTheSameMapAreRead) {
    const Exported exported = Export(FullMap());
    const std::vector<uint8_t> original = WriteLevelMap(FullMap());
    // An embedded tileset with another first gid; tile data as <tile> elements; decorations at "64.0".
    std::string embedded = exported.files.tsx.substr(exported.files.tsx.find("<tileset"));
    embedded = Replace(embedded, "<tileset ", "<tileset firstgid=\"101\" ");
    std::string tmx = Replace(exported.files.tmx, "<tileset firstgid=\"1\" source=\"little.tsx\"/>", embedded);
    std::string ground = "<data>";
    // Writes ground as one <tile> element per cell; an empty cell is written as <tile/> with no
    // gid, and the others as number + 100.
    for (uint16_t cell : FullMap().ground.cells) ground += "<tile" + (cell ? " gid=\"" + std::to_string(cell + 100) + "\"" : "") + "/>";
    ground += "</data>";
    const size_t start = tmx.find("<data encoding=\"csv\">");
    // The first CSV block is the ground's; the + 7 is the length of "</data>".
    tmx.replace(start, tmx.find("</data>", start) + 7 - start, ground);
    // The remaining CSV layers shifted by the first gid.
    tmx = Replace(tmx, "6,0,0,0,", "106,0,0,0,");
    tmx = Replace(tmx, "0,0,0,6\n", "0,0,0,106\n");
    tmx = Replace(tmx, "1,0,0,0,", "101,0,0,0,");
    tmx = Replace(tmx, "0,0,0,2\n", "0,0,0,102\n");
    // Decoration coordinates written as decimals must still land on whole cells.
    tmx = Replace(tmx, "gid=\"6\" x=\"32\" y=\"64\"", "gid=\"106\" x=\"32.0\" y=\"64.000\"");
    tmx = Replace(tmx, "gid=\"3\"", "gid=\"103\"");
    // The tileset is embedded, so no file is read and the tileset text can be empty.
    const Imported back = Import(tmx, "");
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(WriteLevelMap(back.map), original);
}

TEST(TiledImport, TheBuildReadsMapsWithTheGameTileSetTheyName) {
    const Exported exported = Export(FullMap());
    std::vector<std::string> asked;
    // Records every name asked for; only "little" is known, with tiles 1 to 6.
    const tiled::TileNumbersFn numbers = [&](const std::string& name, std::set<int>& out) {
        asked.push_back(name);
        if (name != "little") return false;
        out = {1, 2, 3, 4, 5, 6};
        return true;
    };
    // Without the property, the name has to come from the tileset file, "little.tsx".
    const std::string withoutProperty =
        Replace(exported.files.tmx, "   <property name=\"tileset\" value=\"little\"/>\n", "");
    const struct {
        const char* what;
        std::string tmx;
        bool ok;
        const char* asked;
    } cases[] = {
        {"the tileset property", exported.files.tmx, true, "little"},
        {"the tileset file's name", withoutProperty, true, "little"},
        {"a tile set the game lacks", Replace(exported.files.tmx, "value=\"little\"", "value=\"moon\""), false, "moon"},
    };
    for (const auto& c : cases) {
        asked.clear();
        LevelMap map;
        std::string error;
        EXPECT_EQ(tiled::ImportMapWithTileSet(c.tmx, "crypt.tmx", numbers, map, error), c.ok) << c.what << error;
        // Each import must ask exactly once, and for the name given in the case.
        EXPECT_EQ(asked, std::vector<std::string>{c.asked}) << c.what;
        if (c.ok) EXPECT_EQ(WriteLevelMap(map), WriteLevelMap(FullMap())) << c.what;
        else EXPECT_NE(error.find("crypt.tmx"), std::string::npos) << error;
    }
}

TEST(LevelMapFile, FilesTheWriterCannotMakeAreRefused) {
    std::vector<uint8_t> good = WriteMap01(Grid(2, 2, {1, 2, 3, 4}), Grid(2, 2, {0, 0, 0, 0}));
    // Dropping the last 3 bytes leaves the final block short; the reader reports the byte where it
    // starts.
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    std::vector<uint8_t> trailing = WriteMapp(Grid(2, 2, {1, 2, 3, 4}), Grid(2, 2, {0, 5, 0, 0}));
    // One extra byte after a valid Mapp file; the error gives its offset.
    trailing.push_back(7);
    // The second block is 3 x 1 while the first is 2 x 2.
    const std::vector<uint8_t> sizes = WriteMap01(Grid(2, 2, {1, 2, 3, 4}), Grid(3, 1, {0, 0, 0}));
    const std::vector<uint8_t> magic{'m', 'a', 'p', 0x02, 0, 0, 0, 0};
    // A 0 x 0 grid writes a file with no cells at all.
    const std::vector<uint8_t> empty = WriteMap01(Grid(0, 0, {}));
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
    } cases[] = {{"cut block", cut, "cut block at byte 20"},
                 {"bytes after the last block", trailing, "bytes after the last block, at byte 32"},
                 {"blocks of different sizes", sizes, "block 2 is 3 x 1"},
                 {"unknown magic", magic, "magic"},
                 {"short file", {'m', 'a'}, "shorter"},
                 {"no cells", empty, "no cells"}};
    for (const auto& c : cases) {
        LevelMap map;
        std::string error;
        EXPECT_FALSE(ReadLevelMap(c.bytes, map, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
    LevelMap map;
    std::string error;
    ASSERT_TRUE(ReadLevelMap(good, map, error)) << error;
    EXPECT_EQ(map.width, 2);
    EXPECT_EQ(map.ground.cells, (std::vector<uint16_t>{1, 2, 3, 4}));
    // The all-zero decoration block is still read as four cells, while a map01 file gives no over
    // layer.
    EXPECT_EQ(map.decorations.cells.size(), 4u);
    EXPECT_TRUE(map.over.cells.empty());
}

} // namespace
} // namespace kov::writers
