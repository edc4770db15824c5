/*
 * Converts level maps between the game's grids and Tiled's TMX and TSX formats. ExportMap checks
 * the map against the tile set, draws every tile picture into one RGBA sheet at slot number minus
 * one, and writes a tileset plus a map whose ground, over and layer4 grids become tile layers and
 * whose decorations become tile objects. ImportMap and ImportMapWithTileSet run an Importer that
 * parses the TMX, resolves its single tileset (from the .tsx, or from a game tile set through a
 * callback), and decodes each layer into a LevelMap. Import stops at the first problem with a
 * message naming the file and the place.
 */
#include "writers/Tiled.h"

#include "writers/Xml.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace kov::writers::tiled {
namespace {

// The game's grid cell in pixels; kSheetColumns is how many slots one sheet row holds, and
// kMaxSide caps an imported map's width and height in cells.
constexpr int kCell = 32;
constexpr int kSheetColumns = 16;
constexpr int kMaxSide = 4096;
constexpr uint32_t kFlipBits = 0xF0000000u; // Tiled's flip and rotation flags in a gid

// ---------------------------------------------------------------------------------------------------------
// Export

std::string Cell(int x, int y) {
    // Cell coordinates for messages, in cells rather than pixels.
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string NumberList(const std::vector<uint16_t>& numbers) {
    std::string out;
    // Comma-separated with no spaces: {3, 17} gives "3,17"; an empty list gives an empty string.
    for (uint16_t n : numbers) out += (out.empty() ? "" : ",") + std::to_string(n);
    return out;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 with '=' padding: each three bytes give four characters, and a final short group
// is padded, so the single byte 0x4D gives "TQ==".
std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                       c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t v = a << 16 | b << 8 | c;
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kBase64[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

// zlib (windowBits 15) or gzip (31) stream of the bytes.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The output is sized by deflateBound plus slack so one Z_FINISH call can finish the stream;
    // if it does not, the result is not Z_STREAM_END and an empty vector is returned.
    std::vector<uint8_t> out(deflateBound(&stream, uLong(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

// The <data> element of a tile layer.
std::string LayerData(const MapGrid& grid, Encoding encoding) {
    // Cells go row by row, one row per line, with a comma after every cell except the grid's last:
    // a 2 x 2 grid gives "a,b," then "c,d".
    if (encoding == Encoding::Csv) {
        std::string out = "  <data encoding=\"csv\">\n";
        for (int y = 0; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x) {
                out += std::to_string(grid.cells[size_t(y) * size_t(grid.width) + size_t(x)]);
                if (x + 1 < grid.width || y + 1 < grid.height) out += ',';
            }
            out += '\n';
        }
        return out + "</data>\n";
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(grid.cells.size() * 4);
    for (uint16_t cell : grid.cells) {
        // Each cell becomes a 32-bit little-endian gid; with firstgid 1 the gid equals the tile
        // number, and 0 stays an empty cell.
        for (int shift : {0, 8, 16, 24}) bytes.push_back(uint8_t(uint32_t(cell) >> shift));
    }
    std::string attributes = "encoding=\"base64\"";
    if (encoding == Encoding::Zlib) {
        // windowBits 15 gives a zlib header and 31 a gzip header, matching the compression
        // attribute written next to it.
        bytes = Deflate(bytes, 15);
        attributes += " compression=\"zlib\"";
    } else if (encoding == Encoding::Gzip) {
        bytes = Deflate(bytes, 31);
        attributes += " compression=\"gzip\"";
    }
    return "  <data " + attributes + ">\n   " + Base64(bytes) + "\n  </data>\n";
}

std::string TileLayer(int id, const char* name, const MapGrid& grid, Encoding encoding) {
    return " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"" + std::to_string(grid.width) +
           "\" height=\"" + std::to_string(grid.height) + "\">\n" + LayerData(grid, encoding) + " </layer>\n";
}

// Every non-zero cell of a layer must be a tile with a picture.
bool CheckCells(const MapGrid& grid, const char* layer, const std::set<int>& known, std::string& error) {
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const uint16_t tile = grid.cells[i];
        // Zero is an empty cell and is always accepted.
        if (tile == 0 || known.count(tile)) continue;
        error = std::string("layer \"") + layer + "\": tile " + std::to_string(tile) + " at " +
                Cell(int(i % size_t(grid.width)), int(i / size_t(grid.width))) + " is not in the tile set";
        return false;
    }
    return true;
}

// The sheet's slot: tiles may be larger than a cell (tree crowns), so every slot has the largest tile's
// size, rounded up to whole cells, and the tileset's offset draws each tile from its cell's top-left corner
// down and to the right, as the game does.
int SlotSize(const TileSet& set) {
    int side = kCell;
    for (const TileSource& tile : set.tiles) side = std::max({side, tile.image.width, tile.image.height});
    // Rounded up to whole cells: a 40-pixel-tall tile makes every slot 64, while a set of only
    // 32-pixel tiles keeps 32.
    return (side + kCell - 1) / kCell * kCell;
}

uint32_t Argb(uint16_t pixel, bool transparent) {
    // A zero pixel becomes fully transparent only on tiles flagged transparent; on other tiles it
    // is opaque black.
    if (pixel == 0) return transparent ? 0u : 0xFF000000u;
    const uint32_t r = pixel >> 11 & 31, g = pixel >> 5 & 63, b = pixel & 31;
    // RGB565 is widened to 8 bits per channel by copying the top bits into the low ones, so 31 and
    // 63 both become 255 and 0 stays 0.
    return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

void Property(std::string& out, const char* name, const char* type, const std::string& value) {
    out += "   <property name=\"" + std::string(name) + "\"";
    // An empty type leaves the attribute out, which Tiled reads as a string property.
    if (*type) out += " type=\"" + std::string(type) + "\"";
    out += " value=\"" + value + "\"/>\n";
}

// Flags are bytes; a plain 1 is shown as a check box, any other non-zero value keeps its number.
void FlagProperty(std::string& out, const char* name, uint8_t value) {
    if (value == 1) Property(out, name, "bool", "true");
    else if (value != 0) Property(out, name, "int", std::to_string(value));
}

std::string TileElement(const TileSource& tile, const std::set<int>& known) {
    // Tiled's tile ids start at 0 and game numbers at 1; the same minus one places the tile's
    // picture on the sheet in ExportMap.
    std::string out = " <tile id=\"" + std::to_string(tile.number - 1) + "\">\n  <properties>\n";
    Property(out, "shape", "int", std::to_string(tile.shape));
    if (tile.level) Property(out, "level", "int", std::to_string(tile.level));
    if (tile.terrain) Property(out, "terrain", "int", std::to_string(tile.terrain));
    FlagProperty(out, "transparent", tile.transparent);
    FlagProperty(out, "mark", tile.markFlag);
    FlagProperty(out, "door", tile.doorFlag);
    FlagProperty(out, "break", tile.breakFlag);
    FlagProperty(out, "shotpass", tile.shotPassFlag);
    FlagProperty(out, "use", tile.useFlag);
    if (!tile.frames.empty()) Property(out, "frames", "", NumberList(tile.frames));
    if (!tile.openTiles.empty()) Property(out, "opentiles", "", NumberList(tile.openTiles));
    if (!tile.useTiles.empty()) Property(out, "usetiles", "", NumberList(tile.useTiles));
    out += "  </properties>\n";
    if (!tile.frames.empty()) {
        out += "  <animation>\n";
        // The animation plays the tile itself first, then its extra frames, each for
        // kAnimationFrameMs.
        std::vector<int> frames{tile.number};
        frames.insert(frames.end(), tile.frames.begin(), tile.frames.end());
        for (int frame : frames) {
            if (!known.count(frame)) continue; // a frame without a picture shows nothing in the game either
            out += "   <frame tileid=\"" + std::to_string(frame - 1) + "\" duration=\"" +
                   std::to_string(kAnimationFrameMs) + "\"/>\n";
        }
        out += "  </animation>\n";
    }
    return out + " </tile>\n";
}

// ---------------------------------------------------------------------------------------------------------
// Import

bool ParseInt(const std::string& text, long long& value) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r')) --end;
    auto [last, problem] = std::from_chars(begin, end, value);
    // The whole trimmed text must be one integer: "12" and " 12 " pass, while "12a", "" and values
    // out of range fail.
    return problem == std::errc() && last == end && begin != end;
}

// Object positions are written as decimals by Tiled; only whole numbers are accepted.
bool ParseWhole(const std::string& text, long long& value) {
    if (ParseInt(text, value)) return true;
    const size_t dot = text.find('.');
    // "64.000" is accepted as 64 and "64." as well, but "64.5" and ".0" fail.
    if (dot == std::string::npos || !ParseInt(text.substr(0, dot), value)) return false;
    for (size_t i = dot + 1; i < text.size(); ++i)
        if (text[i] != '0') return false;
    return true;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    uint32_t bits = 0;
    int count = 0;
    // After any '=' a further data character fails; whitespace is skipped everywhere.
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = Base64Value(c);
        if (v < 0 || padding) return false;
        bits = bits << 6 | uint32_t(v);
        count += 6;
        // Bits come in six at a time and a byte is emitted whenever eight are available; fewer
        // than eight left at the end are dropped, so "TQ==" yields one byte with four bits unused.
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return true;
}

// Inflates a zlib or gzip stream into exactly expected bytes; false on damage or any other length.
bool Inflate(const std::vector<uint8_t>& in, size_t expected, std::vector<uint8_t>& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false; // 32: zlib or gzip header, detected
    out.assign(expected + 1, 0);                                   // one spare byte shows a too-long stream
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    // The stream must end cleanly with exactly expected bytes; a longer stream fills the spare
    // byte and so fails the length check.
    if (result != Z_STREAM_END || produced != expected) return false;
    out.resize(expected);
    return true;
}

// What the importer knows of the map's one tileset: firstGid turns gids back into tile numbers,
// and numbers decides which tile numbers are allowed in cells.
struct TilesetInfo {
    uint32_t firstGid = 1;
    std::string label;     // how to name it in messages
    std::set<int> numbers; // game tile numbers the tileset defines
};

// Map drives one import; it sets width_, height_, tileSetName_ and tileset_ before any layer is
// decoded, and the layer decoders read them through TileNumber.
class Importer {
public:
    Importer(const std::string& label, const ReadFileFn& readFile, const TileNumbersFn& tileNumbers)
        : label_(label), readFile_(readFile), tileNumbers_(tileNumbers) {}

    bool Run(const std::string& text, LevelMap& out, std::string& error) {
        const bool ok = Map(text, out);
        // Only the first failure is reported, because every step returns at once after Fail.
        if (!ok) error = error_;
        return ok;
    }

private:
    // Prefixes the importer's label and always returns false, so a step can end with return
    // Fail(...).
    bool Fail(const std::string& message) {
        error_ = label_ + ": " + message;
        return false;
    }

    bool IntAttribute(const xml::Node& node, const char* key, long long& value, const std::string& what) {
        if (!ParseInt(node.Attribute(key), value)) return Fail(what + " has no whole-number " + key);
        return true;
    }

    bool Map(const std::string& text, LevelMap& out) {
        std::string parseError;
        const auto root = xml::Parse(text, parseError);
        if (!root) return Fail("not readable XML: " + parseError);
        if (root->name != "map") return Fail("not a Tiled map (its root element is <" + root->name + ">)");
        // The defaults make a map without orientation count as orthogonal and one without infinite
        // count as finite.
        if (root->Attribute("orientation", "orthogonal") != "orthogonal")
            return Fail("the map is " + root->Attribute("orientation") + "; the game's maps are orthogonal");
        if (root->Attribute("infinite", "0") != "0")
            return Fail("the map is infinite; give it a fixed size in Tiled's map properties");
        long long width = 0, height = 0, tileWidth = 0, tileHeight = 0;
        if (!IntAttribute(*root, "width", width, "the map") || !IntAttribute(*root, "height", height, "the map") ||
            !IntAttribute(*root, "tilewidth", tileWidth, "the map") ||
            !IntAttribute(*root, "tileheight", tileHeight, "the map"))
            return false;
        if (tileWidth != kCell || tileHeight != kCell)
            return Fail("cells are " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                        " pixels; the game's are 32 x 32");
        // Sizes are in cells and must be 1 to 4096 each way; a 4097 x 10 map fails.
        if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width > 0xFFFF || height > 0xFFFF)
            return Fail("the map is " + std::to_string(width) + " x " + std::to_string(height) +
                        " cells; it must be 1 to 4096 each way");
        width_ = int(width);
        height_ = int(height);

        // out is reset before any layer is filled, so a later failure leaves a partly filled map
        // rather than the caller's earlier one.
        out = {};
        out.width = width_;
        out.height = height_;
        for (const xml::Node* properties : root->Children("properties"))
            for (const xml::Node* property : properties->Children("property")) {
                // The "tileset" property is kept for GameTileSet; "format" Mapp sets mapp, map01
                // keeps the default, and any other value fails.
                if (property->Attribute("name") == "tileset") tileSetName_ = property->Attribute("value");
                if (property->Attribute("name") == "format") {
                    const std::string format = property->Attribute("value");
                    if (format == "Mapp") out.mapp = true;
                    else if (format != "map01") return Fail("map property format is \"" + format +
                                                            "\"; it must be map01 or Mapp");
                }
            }

        const auto tilesets = root->Children("tileset");
        if (tilesets.size() != 1)
            return Fail("the map has " + std::to_string(tilesets.size()) +
                        " tilesets; a level uses exactly one (its tile set's .tsx)");
        // The tileset is resolved before the layers because TileNumber needs its firstGid and
        // numbers.
        if (!Tileset(*tilesets[0])) return false;

        std::set<std::string> seen;
        for (const auto& child : root->children) {
            const xml::Node& node = *child;
            // These children hold no cells; every other child must be one of the game's layers, so
            // an image layer or a group fails the import.
            if (node.name == "properties" || node.name == "tileset" || node.name == "editorsettings") continue;
            const std::string name = node.Attribute("name");
            MapGrid* grid = nullptr;
            if (node.name == "layer") {
                if (name == "ground") grid = &out.ground;
                else if (name == "over") grid = &out.over;
                else if (name == "layer4") grid = &out.fourth;
            } else if (node.name == "objectgroup" && name == "decorations") {
                grid = &out.decorations;
            }
            if (!grid)
                return Fail("layer \"" + name + "\" (line " + std::to_string(node.line) +
                            ") is not one the game has: tile layers ground, over, layer4, object layer decorations");
            // Names are tracked across tile and object layers together, so each of the four layers
            // may appear once.
            if (!seen.insert(name).second) return Fail("layer \"" + name + "\" appears twice");
            const bool ok = node.name == "layer" ? TileLayer(node, name, *grid) : Decorations(node, *grid);
            if (!ok) return false;
        }
        if (out.ground.cells.empty()) return Fail("the map has no tile layer \"ground\"");
        // A Mapp map carries only ground and over, so a decorations or layer4 layer there fails.
        if (out.mapp && (!out.decorations.cells.empty() || !out.fourth.cells.empty()))
            return Fail("a Mapp map has only the layers ground and over");
        return true;
    }

    // The one tileset, embedded or (as the exporter writes it) in its own .tsx file.
    bool Tileset(const xml::Node& reference) {
        long long firstGid = 1;
        // A missing firstgid keeps 1; zero, a negative value or non-numeric text fails.
        if (reference.Has("firstgid") && (!ParseInt(reference.Attribute("firstgid"), firstGid) || firstGid < 1))
            return Fail("the tileset's firstgid is not a positive number");
        tileset_.firstGid = uint32_t(firstGid);
        // With a tile-numbers callback no tileset file is read; the game's tile set decides which
        // numbers exist.
        if (tileNumbers_) return GameTileSet(reference);
        const xml::Node* node = &reference;
        std::unique_ptr<xml::Node> external;
        tileset_.label = label_;
        if (reference.Has("source")) {
            const std::string source = reference.Attribute("source");
            std::string text;
            if (!readFile_(source, text)) return Fail("its tileset " + source + " cannot be read");
            std::string parseError;
            external = xml::Parse(text, parseError);
            if (!external) return Fail(source + ": not readable XML: " + parseError);
            if (external->name != "tileset") return Fail(source + ": not a Tiled tileset");
            node = external.get();
            tileset_.label = source;
        }
        // A tile is the game's when it carries its collision shape; ids are tile numbers minus one.
        for (const xml::Node* tile : node->Children("tile")) {
            long long id = 0;
            // Tiles with unusable ids are skipped rather than failing; id 0xFFFE is the largest,
            // giving tile 65535.
            if (!ParseInt(tile->Attribute("id"), id) || id < 0 || id > 0xFFFE) continue;
            for (const xml::Node* properties : tile->Children("properties"))
                for (const xml::Node* property : properties->Children("property"))
                    if (property->Attribute("name") == "shape") tileset_.numbers.insert(int(id + 1));
        }
        if (tileset_.numbers.empty())
            return Fail(tileset_.label + ": no tile has a \"shape\" property; export the tile set with "
                                         "kovrant-tool export-tiled");
        return true;
    }

    // The build's way: the numbers of the game tile set the map names.
    bool GameTileSet(const xml::Node& reference) {
        std::string name = tileSetName_;
        if (name.empty()) {
            // Without the map's tileset property the name comes from the source path, or the
            // tileset's name, without folders and ".tsx": "dir/abc.tsx" gives "abc".
            name = reference.Attribute("source", reference.Attribute("name"));
            if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tsx") == 0) name.resize(name.size() - 4);
        }
        tileset_.label = name;
        if (name.empty() || !tileNumbers_(name, tileset_.numbers) || tileset_.numbers.empty())
            return Fail("the map's tile set \"" + name + "\" is not one of the game's tile sets");
        return true;
    }

    // gid to the game's tile number; false (with the message) for unknown or flipped tiles.
    bool TileNumber(uint32_t gid, const std::string& where, uint16_t& number) {
        if (gid == 0) {
            number = 0;
            return true;
        }
        if (gid & kFlipBits) return Fail(where + " is flipped or rotated; the game draws tiles only as they are");
        // With firstGid 1, gid 5 is tile 5; with firstGid 101, gid 105 is tile 5; a gid below
        // firstGid gives 0 and fails.
        const uint32_t n = gid >= tileset_.firstGid ? gid - tileset_.firstGid + 1 : 0;
        if (n == 0 || !tileset_.numbers.count(int(n)))
            return Fail(where + " holds tile " + std::to_string(gid) + ", which is not in the tile set " +
                        tileset_.label);
        number = uint16_t(n);
        return true;
    }

    bool TileLayer(const xml::Node& layer, const std::string& name, MapGrid& grid) {
        const std::string what = "layer \"" + name + "\"";
        long long width = width_, height = height_;
        // Missing width or height attributes count as the map's size; any other size fails.
        if ((layer.Has("width") && !ParseInt(layer.Attribute("width"), width)) ||
            (layer.Has("height") && !ParseInt(layer.Attribute("height"), height)) || width != width_ ||
            height != height_)
            return Fail(what + " is " + layer.Attribute("width") + " x " + layer.Attribute("height") +
                        " cells, the map " + std::to_string(width_) + " x " + std::to_string(height_));
        const xml::Node* data = layer.Child("data");
        if (!data) return Fail(what + " has no data");
        if (data->Child("chunk")) return Fail(what + " is stored in chunks (an infinite map)");
        std::vector<uint32_t> gids;
        if (!LayerGids(*data, what, gids)) return false;
        const size_t expected = size_t(width_) * size_t(height_);
        if (gids.size() != expected)
            return Fail(what + " has " + std::to_string(gids.size()) + " cells, the map " + std::to_string(expected));
        // The grid is replaced only after the cell count matches; an unknown or flipped cell then
        // stops the loop partway.
        grid = {width_, height_, std::vector<uint16_t>(expected)};
        for (size_t i = 0; i < expected; ++i) {
            const std::string where =
                what + ": the cell at " + Cell(int(i % size_t(width_)), int(i / size_t(width_)));
            if (!TileNumber(gids[i], where, grid.cells[i])) return false;
        }
        return true;
    }

    bool LayerGids(const xml::Node& data, const std::string& what, std::vector<uint32_t>& gids) {
        const std::string encoding = data.Attribute("encoding");
        const std::string compression = data.Attribute("compression");
        // Each <tile> is one cell, and a <tile> without gid counts as empty.
        if (encoding.empty()) { // the oldest form: one <tile gid="..."/> per cell
            for (const xml::Node* tile : data.Children("tile")) {
                long long gid = 0;
                if (tile->Has("gid") && (!ParseInt(tile->Attribute("gid"), gid) || gid < 0 || gid > 0xFFFFFFFFll))
                    return Fail(what + ": a <tile> has a bad gid (line " + std::to_string(tile->line) + ")");
                gids.push_back(uint32_t(gid));
            }
            return true;
        }
        if (encoding == "csv") {
            if (!compression.empty()) return Fail(what + ": CSV data cannot be compressed");
            size_t start = 0;
            const std::string& text = data.text;
            // Using <= reads the text after the last comma as a final item: a trailing comma
            // leaves a blank last item that is skipped, but a blank item between commas fails, so
            // "1,2," gives two gids and "1,,2" fails.
            while (start <= text.size()) {
                size_t comma = text.find(',', start);
                if (comma == std::string::npos) comma = text.size();
                const std::string item = text.substr(start, comma - start);
                long long gid = 0;
                const bool blank = item.find_first_not_of(" \t\r\n") == std::string::npos;
                if (!blank) {
                    if (!ParseInt(item, gid) || gid < 0 || gid > 0xFFFFFFFFll)
                        return Fail(what + ": \"" + item + "\" is not a tile number (cell " +
                                    std::to_string(gids.size()) + ")");
                    gids.push_back(uint32_t(gid));
                } else if (comma != text.size()) {
                    return Fail(what + ": an empty CSV value (cell " + std::to_string(gids.size()) + ")");
                }
                start = comma + 1;
            }
            return true;
        }
        if (encoding != "base64") return Fail(what + ": unknown encoding \"" + encoding + "\"");
        std::vector<uint8_t> bytes;
        if (!DecodeBase64(data.text, bytes)) return Fail(what + ": the base64 data is damaged");
        // Four bytes per cell after decompression: a 10 x 8 map needs exactly 320 bytes.
        const size_t expected = size_t(width_) * size_t(height_) * 4;
        if (compression == "zlib" || compression == "gzip") {
            std::vector<uint8_t> raw;
            if (!Inflate(bytes, expected, raw))
                return Fail(what + ": the " + compression + " data is damaged or not " + std::to_string(width_) +
                            " x " + std::to_string(height_) + " cells");
            bytes = std::move(raw);
        } else if (!compression.empty()) {
            return Fail(what + ": " + compression +
                        " compression is not supported; choose zlib, gzip or none in Tiled's map properties");
        }
        // Uncompressed data is checked here only for whole cells; TileLayer checks the count of
        // cells.
        if (bytes.size() % 4) return Fail(what + ": the data is not whole cells");
        for (size_t i = 0; i < bytes.size(); i += 4)
            gids.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                           uint32_t(bytes[i + 3]) << 24);
        return true;
    }

    // Tile objects on whole cells; Tiled places a tile object by its bottom-left corner.
    bool Decorations(const xml::Node& group, MapGrid& grid) {
        // Decorations become a grid like the tile layers: each object fills one cell and every
        // other cell stays 0.
        grid = {width_, height_, std::vector<uint16_t>(size_t(width_) * size_t(height_))};
        for (const xml::Node* object : group.Children("object")) {
            const std::string where = "layer \"decorations\": object " + object->Attribute("id", "?") + " at (" +
                                      object->Attribute("x") + ", " + object->Attribute("y") + ")";
            long long gid = 0, x = 0, y = 0, w = kCell, h = kCell, rotation = 0;
            if (!object->Has("gid") || !ParseInt(object->Attribute("gid"), gid) || gid < 0 || gid > 0xFFFFFFFFll)
                return Fail(where + " is not a tile object; decorations are tiles");
            if (!ParseWhole(object->Attribute("x"), x) || !ParseWhole(object->Attribute("y"), y))
                return Fail(where + " is not at a whole pixel");
            // Tiled scales a tile object's picture to its size: the exporter makes it the tileset's slot.
            if ((object->Has("width") && !ParseWhole(object->Attribute("width"), w)) ||
                (object->Has("height") && !ParseWhole(object->Attribute("height"), h)) || w != h || w < kCell ||
                w % kCell)
                return Fail(where + " is stretched; a decoration shows its tile unscaled");
            if (object->Has("rotation") && (!ParseWhole(object->Attribute("rotation"), rotation) || rotation != 0))
                return Fail(where + " is rotated");
            if (x % kCell || y % kCell) return Fail(where + " is not on the 32-pixel grid (snap it to the grid)");
            // Tiled's y is the object's bottom edge, so x 96 and y 32 give column 3, row 0,
            // matching ExportMap's y of (row + 1) times 32.
            const long long column = x / kCell, row = y / kCell - 1;
            if (column < 0 || row < 0 || column >= width_ || row >= height_) return Fail(where + " is off the map");
            uint16_t number = 0;
            if (!TileNumber(uint32_t(gid), where, number)) return false;
            if (number == 0) return Fail(where + " shows no tile");
            uint16_t& cell = grid.cells[size_t(row) * size_t(width_) + size_t(column)];
            // Two objects on one cell fail rather than overwrite each other.
            if (cell != 0) return Fail(where + " shares its cell with another decoration");
            cell = number;
        }
        return true;
    }

    std::string label_;
    // References to the caller's callbacks; ImportMap and ImportMapWithTileSet keep the arguments
    // and their empty locals alive for the whole Run.
    const ReadFileFn& readFile_;
    const TileNumbersFn& tileNumbers_;
    std::string tileSetName_; // the map's "tileset" property
    std::string error_;
    // The map's size in cells, set by Map before any layer is read.
    int width_ = 0, height_ = 0;
    TilesetInfo tileset_;
};

} // namespace

bool ExportMap(const LevelMap& map, const TileSet& set, Encoding encoding, ExportedMap& out, std::string& error) {
    std::set<int> known;
    for (const TileSource& tile : set.tiles) {
        // Tiled ids are the number minus one and gids are the number itself, so numbers must be 1
        // to 65535.
        if (tile.number < 1 || tile.number > 0xFFFF) {
            error = "tile " + std::to_string(tile.number) + " cannot be a Tiled tile";
            return false;
        }
        known.insert(tile.number);
    }
    if (map.width < 1 || map.height < 1 || map.ground.cells.empty()) {
        error = "the map has no cells";
        return false;
    }
    const struct {
        const MapGrid& grid;
        const char* name;
    } layers[] = {{map.ground, "ground"}, {map.decorations, "decorations"}, {map.over, "over"}, {map.fourth, "layer4"}};
    for (const auto& layer : layers) {
        if (layer.grid.cells.empty()) continue;
        if (layer.grid.width != map.width || layer.grid.height != map.height ||
            layer.grid.cells.size() != size_t(map.width) * size_t(map.height)) {
            error = std::string("layer \"") + layer.name + "\" is not the map's size";
            return false;
        }
        if (!CheckCells(layer.grid, layer.name, known, error)) return false;
    }

    // The tileset and its sheet.
    const int slot = SlotSize(set);
    // The sheet has a slot for every number up to the highest, so gaps stay unused slots: a
    // highest tile of 40 gives 3 rows of 16.
    const int count = known.empty() ? 1 : *known.rbegin();
    const int rows = (count + kSheetColumns - 1) / kSheetColumns;
    out.sheet = ImageRgba(kSheetColumns * slot, rows * slot, 0);
    for (const TileSource& tile : set.tiles) {
        const int index = tile.number - 1;
        const int left = index % kSheetColumns * slot, top = index / kSheetColumns * slot;
        // Each picture is drawn from its slot's top-left corner; the rest of a larger slot keeps
        // the sheet's initial value.
        for (int y = 0; y < std::min(tile.image.height, slot); ++y)
            for (int x = 0; x < std::min(tile.image.width, slot); ++x)
                out.sheet.At(left + x, top + y) = Argb(tile.image.At(x, y), tile.transparent != 0);
    }
    const std::string setName = xml::Escape(set.name);
    std::string& tsx = out.tsx;
    tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tsx += "<tileset version=\"1.10\" tiledversion=\"1.10.2\" name=\"" + setName + "\" tilewidth=\"" +
           std::to_string(slot) + "\" tileheight=\"" + std::to_string(slot) + "\" tilecount=\"" +
           std::to_string(rows * kSheetColumns) + "\" columns=\"" + std::to_string(kSheetColumns) + "\">\n";
    // A 64-pixel slot gives an offset of 32.
    if (slot != kCell) tsx += " <tileoffset x=\"0\" y=\"" + std::to_string(slot - kCell) + "\"/>\n";
    tsx += " <image source=\"" + setName + ".png\" width=\"" + std::to_string(out.sheet.width) + "\" height=\"" +
           std::to_string(out.sheet.height) + "\"/>\n";
    std::vector<const TileSource*> ordered;
    for (const TileSource& tile : set.tiles) ordered.push_back(&tile);
    // Tile elements are written in number order; stable_sort keeps the input order among equal
    // numbers.
    std::stable_sort(ordered.begin(), ordered.end(), [](auto a, auto b) { return a->number < b->number; });
    for (const TileSource* tile : ordered) tsx += TileElement(*tile, known);
    tsx += "</tileset>\n";

    // The map.
    size_t decorationCount = 0;
    // nextobjectid must exceed every object id written below, which run from 1 to decorationCount.
    for (uint16_t cell : map.decorations.cells) decorationCount += cell != 0;
    std::string& tmx = out.tmx;
    tmx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tmx += "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" "
           "width=\"" + std::to_string(map.width) + "\" height=\"" + std::to_string(map.height) +
           "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" nextlayerid=\"5\" nextobjectid=\"" +
           std::to_string(decorationCount + 1) + "\">\n";
    tmx += " <properties>\n";
    Property(tmx, "format", "", map.mapp ? "Mapp" : "map01");
    Property(tmx, "tileset", "", setName);
    tmx += " </properties>\n";
    // firstgid 1 makes each gid equal to its game tile number, which is why LayerData writes cells
    // unchanged.
    tmx += " <tileset firstgid=\"1\" source=\"" + setName + ".tsx\"/>\n";
    tmx += TileLayer(1, "ground", map.ground, encoding);
    if (!map.decorations.cells.empty()) {
        tmx += " <objectgroup id=\"2\" name=\"decorations\">\n";
        int id = 1;
        for (size_t i = 0; i < map.decorations.cells.size(); ++i) {
            const uint16_t tile = map.decorations.cells[i];
            if (tile == 0) continue;
            // y is the bottom edge of the cell because Tiled anchors tile objects at their
            // bottom-left corner; row 0 gives y 32.
            const int x = int(i % size_t(map.width)) * kCell, y = (int(i / size_t(map.width)) + 1) * kCell;
            // The object has the slot's size, so Tiled draws the tile's picture unscaled.
            tmx += "  <object id=\"" + std::to_string(id++) + "\" gid=\"" + std::to_string(tile) + "\" x=\"" +
                   std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(slot) +
                   "\" height=\"" + std::to_string(slot) + "\"/>\n";
        }
        tmx += " </objectgroup>\n";
    }
    // Layer ids 1 to 4 stay below nextlayerid 5; a missing layer only leaves its id unused.
    if (!map.over.cells.empty()) tmx += TileLayer(3, "over", map.over, encoding);
    if (!map.fourth.cells.empty()) tmx += TileLayer(4, "layer4", map.fourth, encoding);
    tmx += "</map>\n";
    return true;
}

bool ImportMap(const std::string& tmxText, const std::string& label, const ReadFileFn& readFile, LevelMap& out,
               std::string& error) {
    // An empty TileNumbersFn sends Tileset down the path that reads the .tsx through readFile.
    const TileNumbersFn none;
    Importer importer(label, readFile, none);
    return importer.Run(tmxText, out, error);
}

bool ImportMapWithTileSet(const std::string& tmxText, const std::string& label, const TileNumbersFn& tileNumbers,
                          LevelMap& out, std::string& error) {
    // readFile is not used on this path, because Tileset takes the game tile set branch whenever
    // tileNumbers is non-empty.
    const ReadFileFn none;
    Importer importer(label, none, tileNumbers);
    return importer.Run(tmxText, out, error);
}

} // namespace kov::writers::tiled
