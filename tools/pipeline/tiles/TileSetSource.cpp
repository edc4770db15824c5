/*
 * Turns a tile set's text source into tile definitions, and then into built tiles.
 * ParseTileSetSource reads the text line by line. Set, seed and colour lines fill in the name,
 * paint seed and palette. Each tile, anim or edges line is parsed into a Line, expanded by Expand
 * into one TileDef per family member and frame, and checked for range and duplicates. Names that
 * tiles refer to are checked only after every line is read, so a line may name tiles defined
 * further down. BuildTileSet then paints every tile with PaintTile and swaps the names in its
 * lists for tile numbers.
 */
#include "pipeline/tiles/TileSetSource.h"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kov::tiles {
namespace {

constexpr int kFirstTile = 1;
constexpr int kLastTile = 665; // the game draws tile numbers 1..665 only

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    // Any run of blanks separates words, so leading, trailing or repeated blanks yield no empty
    // words, and blank text yields none.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes just past the inserted text, so a replacement that itself contains the
    // pattern is not replaced again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int ParseInt(const std::string& text, const std::string& what) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        // The whole text must be used: in "12x" std::stoi reads only two of three characters, so
        // it is rejected; empty text and values outside int make std::stoi throw and end here too.
        if (used == text.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(what + " \"" + text + "\" is not a number");
}

uint8_t ParseByte(const std::string& text, const std::string& what, int max = 255) {
    int v = ParseInt(text, what);
    if (v < 0 || v > max) throw std::runtime_error(what + " must be 0.." + std::to_string(max));
    return uint8_t(v);
}

// One tile, family or animation line before expansion.
struct Line {
    std::string kind; // tile, anim, edges
    std::string name;
    int first = 0;
    int frameCount = 1;
    std::string over;   // edges: the material laid over the base
    bool solid = false; // edges: the collision shape follows the material
    TileDef props;      // flags, shape and lists shared by every tile the line makes
    std::string recipe; // layers, with $p (frame) and $s (edge shape) still in place
};

// Applies one header word of the form key or key=value. Tile fields go into def, while frames,
// over and solid change how the line expands and go into line. Flag keys such as break take no
// value; door alone means 1, and door=N sets N.
void ApplyProperty(TileDef& def, Line& line, const std::string& word) {
    size_t eq = word.find('=');
    std::string key = word.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    // Rejects both a missing '=' and an empty value after it, as in "level=".
    auto need = [&] {
        if (value.empty()) throw std::runtime_error("\"" + key + "\" needs a value");
    };
    if (key == "shape")
        need(), def.shape = ParseByte(value, "shape", 28);
    else if (key == "level")
        need(), def.level = ParseByte(value, "level");
    else if (key == "terrain")
        need(), def.terrain = ParseByte(value, "terrain");
    else if (key == "door")
        def.doorFlag = value.empty() ? 1 : ParseByte(value, "door");
    else if (key == "break")
        def.breakFlag = 1;
    else if (key == "mark")
        def.markFlag = 1;
    else if (key == "useflag")
        def.useFlag = 1;
    else if (key == "shotpass")
        def.shotPassFlag = 1;
    else if (key == "transparent")
        def.transparent = 1;
    else if (key == "opens")
        need(), def.openTiles = Split(value, ',');
    else if (key == "uses")
        need(), def.useTiles = Split(value, ',');
    else if (key == "cycle")
        need(), def.frames = Split(value, ',');
    else if (key == "frames") {
        need();
        line.frameCount = ParseInt(value, "frames");
        if (line.frameCount < 1 || line.frameCount > 21) throw std::runtime_error("frames must be 1..21");
    } else if (key == "over")
        need(), line.over = value;
    else if (key == "solid")
        line.solid = true;
    else if (key == "size") {
        need();
        // Splits at the first x, so "16x32" gives width 16 and height 32, while "16" with no x
        // fails here.
        size_t x = value.find('x');
        if (x == std::string::npos) throw std::runtime_error("size must be WIDTHxHEIGHT");
        def.width = ParseInt(value.substr(0, x), "width");
        def.height = ParseInt(value.substr(x + 1), "height");
        if (def.width < 1 || def.height < 1 || def.width > 256 || def.height > 256)
            throw std::runtime_error("size must be 1..256 each way");
    } else
        throw std::runtime_error("unknown property \"" + word + "\"");
}

std::vector<PaintLayer> ParseLayers(const std::string& recipe) {
    std::vector<PaintLayer> layers;
    // Layers are separated by ';'. Within a layer the first word names the painter and the rest
    // are its arguments: " grass ; edge water 4 1" gives painter grass with no arguments, then
    // painter edge with water, 4 and 1. Blank parts, such as after a trailing ';', are skipped.
    for (const std::string& part : Split(recipe, ';')) {
        std::vector<std::string> words = Words(part);
        if (words.empty()) continue;
        layers.push_back({words[0], std::vector<std::string>(words.begin() + 1, words.end())});
    }
    return layers;
}

std::string FrameName(const std::string& name, int frame) {
    // The first frame keeps the plain name and later frames get a 1-based suffix: frame 0 of water
    // is water, frame 1 is water_2 and frame 2 is water_3.
    return frame == 0 ? name : name + "_" + std::to_string(frame + 1);
}

// The tiles of one line: a family member (or the plain tile) times its animation frames.
void Expand(const Line& line, std::vector<TileDef>& out) {
    struct Member {
        std::string name;
        int shape; // -1: not an edge
    };
    // An edges line makes one member per EdgeMembers entry, named with its suffix and carrying its
    // collision shape; any other line makes a single member with no shape.
    std::vector<Member> members;
    if (line.kind == "edges")
        for (const EdgeMember& m : EdgeMembers()) members.push_back({line.name + "_" + m.suffix, m.shape});
    else
        members.push_back({line.name, -1});
    // Numbers run on from the line's first number, member by member and frame by frame within each
    // member: an edges line shore at 100 with frames=2 gives shore_n 100, shore_n_2 101, shore_s
    // 102, and so on, 32 tiles up to 131.
    int number = line.first;
    for (const Member& member : members)
        for (int frame = 0; frame < line.frameCount; ++frame) {
            // Each tile starts as a copy of the header's properties, so all tiles of a line share
            // flags, size, lists and shape until changed below.
            TileDef def = line.props;
            def.name = FrameName(member.name, frame);
            def.number = number++;
            // $p becomes the 0-based frame index and $s the member's shape; on tile and anim lines
            // $s is left as written.
            std::string recipe = Replace(line.recipe, "$p", std::to_string(frame));
            if (member.shape >= 0) {
                recipe = Replace(recipe, "$s", std::to_string(member.shape));
                // Edge members get an extra last layer that lays the over material on the member's
                // shape for this frame, so the edge is painted on top of whatever the recipe drew.
                recipe +=
                    "; edge " + line.over + " " + std::to_string(member.shape) + " " + std::to_string(frame);
                // With solid, the member's edge shape replaces any shape= from the header.
                if (line.solid) def.shape = uint8_t(member.shape);
            }
            def.layers = ParseLayers(recipe);
            // Every frame animates, starting from itself, so any of them can be placed on a map.
            if (line.frameCount > 1) {
                // The frame list holds the other frames in order, wrapping round, and replaces any
                // cycle= list: with frames=3, frame 1 of water lists water_3 and then water.
                def.frames.clear();
                for (int k = 1; k < line.frameCount; ++k)
                    def.frames.push_back(FrameName(member.name, (frame + k) % line.frameCount));
            }
            out.push_back(std::move(def));
        }
}

} // namespace

// Built once on first call and returned by reference; the order of the entries fixes the order,
// and so the numbers, of the tiles an edges line makes.
const std::vector<EdgeMember>& EdgeMembers() {
    // Sides name the rim of the covered area the tile sits on: "n" lies on the area's north rim, so the
    // material fills its south half. Outer corners hold the material in one corner, inner corners
    // everywhere but one corner, diagonals in one half.
    static const std::vector<EdgeMember> members = {
        {"n", 4},       {"s", 5},       {"w", 2},       {"e", 3},       {"ne", 11},    {"nw", 13},
        {"se", 10},     {"sw", 12},     {"in_ne", 16},  {"in_nw", 14},  {"in_se", 17}, {"in_sw", 15},
        {"diag_se", 6}, {"diag_ne", 7}, {"diag_sw", 8}, {"diag_nw", 9},
    };
    return members;
}

TileSetSource ParseTileSetSource(const std::string& text, const std::string& file) {
    TileSetSource source;
    source.file = file;
    // The palette starts as a copy of the defaults, and colour lines add to it or override its
    // entries.
    source.palette = DefaultPalette();
    std::vector<std::string> lines = Split(text, '\n');
    std::map<std::string, int> nameLines;
    std::map<int, std::string> numberNames;
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = int(i) + 1;
        std::string raw = lines[i];
        // A backslash at the end of a line continues it on the next.
        while (!raw.empty() && raw.back() == '\\' && i + 1 < lines.size())
            raw.pop_back(), raw += " " + lines[++i];
        auto fail = [&](const std::string& message) {
            throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": " + message);
        };
        try {
            // Only the text before the first colon is split into words, so a recipe may contain
            // spaces and further colons; with no colon the whole line is the header.
            size_t colon = raw.find(':');
            std::vector<std::string> words = Words(raw.substr(0, colon));
            // Blank lines and lines whose first word starts with # are skipped, even if they carry
            // a recipe.
            if (words.empty() || words[0][0] == '#') continue;
            const std::string& kind = words[0];
            if (kind == "set") {
                if (words.size() != 2) fail("set needs one name");
                source.name = words[1];
            } else if (kind == "seed") {
                if (words.size() != 2) fail("seed needs one number");
                // A negative seed wraps on conversion to uint32_t, so -1 becomes 4294967295.
                source.seed = uint32_t(ParseInt(words[1], "seed"));
            } else if (kind == "colour") {
                if (words.size() != 3) fail("colour needs a name and #rrggbb");
                source.palette[words[1]] = art::ParseHexColor(words[2]);
            } else if (kind == "tile" || kind == "anim" || kind == "edges") {
                if (words.size() < 3) fail(kind + " needs a name and a number");
                if (colon == std::string::npos) fail("missing \": recipe\"");
                Line line;
                line.kind = kind;
                line.name = words[1];
                line.first = ParseInt(words[2], "tile number");
                line.props.line = lineNo;
                for (size_t w = 3; w < words.size(); ++w) ApplyProperty(line.props, line, words[w]);
                if (kind == "edges" && line.over.empty()) fail("edges needs over=MATERIAL");
                if (kind == "tile" && line.frameCount != 1) fail("frames=N belongs to anim and edges lines");
                if (kind == "anim" && line.frameCount < 2) fail("anim needs frames=2 or more");
                // The recipe is everything after the first colon, with $p and $s not yet replaced.
                line.recipe = raw.substr(colon + 1);
                std::vector<TileDef> made;
                Expand(line, made);
                for (TileDef& def : made) {
                    // Checks run per made tile, so an edges line reports the first member that
                    // breaks a rule. A recipe of only blanks and ';' leaves no layers.
                    if (def.layers.empty()) fail("tile " + def.name + " has an empty recipe");
                    if (def.number < kFirstTile || def.number > kLastTile)
                        fail("tile " + def.name + " has number " + std::to_string(def.number) +
                             ", outside 1..665");
                    // nameLines and numberNames span the whole file, so a clash with any earlier
                    // line is found and the message quotes that line or the tile that holds the
                    // number.
                    if (nameLines.count(def.name))
                        fail("tile name " + def.name + " is already used on line " +
                             std::to_string(nameLines[def.name]));
                    if (numberNames.count(def.number))
                        fail("tile number " + std::to_string(def.number) + " of " + def.name +
                             " is already " + numberNames[def.number]);
                    nameLines[def.name] = lineNo;
                    numberNames[def.number] = def.name;
                    source.tiles.push_back(std::move(def));
                }
            } else {
                fail("unknown line \"" + kind + "\"");
            }
        } catch (const std::runtime_error& error) {
            // fail throws a message already prefixed with file and line, which is rethrown
            // untouched. Errors from the helpers carry no prefix and get one here, using the
            // header's line number.
            std::string message = error.what();
            if (message.rfind(file + ":", 0) == 0) throw;
            fail(message);
        } catch (const std::invalid_argument& error) {
            // std::invalid_argument is not a std::runtime_error, so it needs its own handler to
            // get the same prefix.
            fail(error.what());
        }
    }
    // A file with no set line fails here, after all lines have parsed, with no line number.
    if (source.name.empty()) throw std::runtime_error(file + ": no \"set NAME\" line");
    // Every name a tile refers to must exist.
    for (const TileDef& def : source.tiles)
        for (const auto* list : {&def.frames, &def.openTiles, &def.useTiles})
            for (const std::string& name : *list)
                if (!nameLines.count(name))
                    throw std::runtime_error(file + ":" + std::to_string(def.line) + ": tile " + def.name +
                                             " refers to unknown tile \"" + name + "\"");
    return source;
}

BuiltTileSet BuildTileSet(const TileSetSource& source) {
    BuiltTileSet built;
    built.name = source.name;
    std::map<std::string, int> numbers;
    // The map covers the whole set, so a list may name a tile that is painted later.
    for (const TileDef& def : source.tiles) numbers[def.name] = def.number;
    auto resolve = [&](const std::vector<std::string>& names) {
        std::vector<uint16_t> out;
        // at() throws for an unknown name; for a source from ParseTileSetSource, every name in all
        // three lists was already checked.
        for (const std::string& name : names) out.push_back(uint16_t(numbers.at(name)));
        return out;
    };
    for (const TileDef& def : source.tiles) {
        // Each tile gets its own canvas of its size= dimensions, painted fresh with the set's
        // palette and seed.
        TileCanvas canvas(def.width, def.height);
        try {
            PaintTile(canvas, def.layers, source.palette, source.seed);
        } catch (const std::runtime_error& error) {
            // PaintTile's errors carry no location, so the file, the header's line and the tile's
            // name are added here.
            throw std::runtime_error(source.file + ":" + std::to_string(def.line) + ": tile " + def.name +
                                     ": " + error.what());
        }
        writers::TileSource tile;
        tile.number = def.number;
        tile.shape = def.shape;
        tile.level = def.level;
        tile.frames = resolve(def.frames);
        tile.transparent = def.transparent;
        tile.markFlag = def.markFlag;
        tile.doorFlag = def.doorFlag;
        tile.breakFlag = def.breakFlag;
        tile.shotPassFlag = def.shotPassFlag;
        tile.useFlag = def.useFlag;
        tile.terrain = def.terrain;
        tile.openTiles = resolve(def.openTiles);
        tile.useTiles = resolve(def.useTiles);
        tile.image = canvas.To565();
        built.tiles.push_back(std::move(tile));
        // names pairs each tile name with its number, in source order.
        built.names.emplace_back(def.name, def.number);
    }
    return built;
}

} // namespace kov::tiles
