/*
 * Converts item records into a tagged binary file, and into and out of a "Field = value" text
 * form. The binary form is 8 magic bytes and a version byte, followed by every value in a fixed
 * order, each prefixed by a type tag. The text form is driven by a single Fields() table of name,
 * printer and parser, so ItemToText and ItemFromText always agree on names. The table lists the
 * fields in the same order as WriteItemFile, and the two lists must be changed together.
 */
#include "writers/ItemWriter.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <sstream>

namespace kov::writers {

namespace {

void Tag(std::vector<uint8_t>& out, uint8_t tag) {
    out.push_back(tag);
}
// Tag 3, then four bytes, least significant first: -2 is written as 03 FE FF FF FF.
void Long(std::vector<uint8_t>& out, int32_t v) {
    Tag(out, 3);
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}
void Word(std::vector<uint8_t>& out, uint16_t v) {
    Tag(out, 2);
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Byte(std::vector<uint8_t>& out, uint8_t v) {
    Tag(out, 1);
    out.push_back(v);
}
void Flag(std::vector<uint8_t>& out, bool v) {
    Tag(out, 0);
    out.push_back(v ? 1 : 0);
}
void String(std::vector<uint8_t>& out, const std::string& s) {
    Tag(out, 4);
    // The length fits in one byte, so longer strings are cut: a 300-byte string keeps its first
    // 255 bytes.
    const size_t n = s.size() > 255 ? 255 : s.size();
    out.push_back(uint8_t(n));
    out.insert(out.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
}

// One text field: its name, how to print it, how to parse it.
struct TextField {
    const char* name;
    std::function<std::string(const tItemInformation&)> get;
    std::function<bool(tItemInformation&, const std::string&)> set;
};

// The whole text must be a decimal integer. An empty string, a leading '+', spaces or trailing
// characters such as "12x" fail, because ptr must reach the end.
bool ParseInt(const std::string& text, int64_t& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

TextField StringField(const char* name, std::string tItemInformation::*member) {
    return {name, [member](const tItemInformation& i) { return i.*member; },
            [member](tItemInformation& i, const std::string& v) {
                i.*member = v;
                return true;
            }};
}

template <class T> TextField NumberField(const char* name, T tItemInformation::*member) {
    return {name, [member](const tItemInformation& i) { return std::to_string(int64_t(i.*member)); },
            [member](tItemInformation& i, const std::string& v) {
                int64_t n = 0;
                if (!ParseInt(v, n)) return false;
                // The value is converted with T(n) and no range check, so 300 in an 8-bit unsigned
                // field is stored as 44.
                i.*member = T(n);
                return true;
            }};
}

TextField FlagField(const char* name, bool tItemInformation::*member) {
    return {name, [member](const tItemInformation& i) { return std::string(i.*member ? "1" : "0"); },
            [member](tItemInformation& i, const std::string& v) {
                // Only the exact strings "0" and "1" are accepted.
                if (v != "0" && v != "1") return false;
                i.*member = v == "1";
                return true;
            }};
}

// A list of numbers separated by blanks, for the per-frame and per-direction tables.
template <size_t N> TextField PointsField(const char* name, std::array<PointI, N> tItemInformation::*member) {
    return {name,
            [member](const tItemInformation& i) {
                std::string s;
                for (const PointI& p : i.*member) s += std::to_string(p.x) + " " + std::to_string(p.y) + " ";
                // Drops the trailing space left by the loop.
                s.pop_back();
                return s;
            },
            [member](tItemInformation& i, const std::string& v) {
                std::istringstream in(v);
                std::array<PointI, N> points{};
                size_t count = 0;
                std::string a, b;
                // Numbers are read in x, y pairs. An odd count, a non-integer, or a pair beyond N
                // fails. Pairs that are not given stay zero.
                while (in >> a) {
                    int64_t x = 0, y = 0;
                    if (!(in >> b) || !ParseInt(a, x) || !ParseInt(b, y) || count == N) return false;
                    points[count++] = PointI{int32_t(x), int32_t(y)};
                }
                i.*member = points;
                return true;
            }};
}

TextField SequenceField() {
    return {"FrameSequence",
            [](const tItemInformation& i) {
                // Written as the file counts frames: from 1.
                std::string s;
                // Stored values are zero-based. The stored value 255 wraps to 0 when 1 is added,
                // which matches a file written with zeros.
                for (uint8_t f : i.FrameSequence) s += std::to_string(int(uint8_t(f + 1))) + " ";
                s.pop_back();
                return s;
            },
            [](tItemInformation& i, const std::string& v) {
                std::istringstream in(v);
                std::array<uint8_t, 24> seq{};
                size_t count = 0;
                std::string a;
                while (in >> a) {
                    int64_t n = 0;
                    // Text "3" is stored as 2, and text 0 is stored as 255.
                    if (!ParseInt(a, n) || n < 0 || n > 255 || count == seq.size()) return false;
                    seq[count++] = uint8_t(n - 1);
                }
                // Unnamed frames count as file value 0 (stored 255), as in a file written with zeros.
                for (; count < seq.size(); ++count) seq[count] = 255;
                i.FrameSequence = seq;
                return true;
            }};
}

const std::vector<TextField>& Fields() {
    // Built once, on first use. Its order is the line order that ItemToText writes.
    static const std::vector<TextField> fields = {
        StringField("ResourceName", &tItemInformation::ResourceName),
        NumberField("Kind", &tItemInformation::Kind),
        NumberField("ID", &tItemInformation::ID),
        StringField("DisplayName", &tItemInformation::DisplayName),
        StringField("TextA", &tItemInformation::TextA),
        NumberField("BuyPrice", &tItemInformation::BuyPrice),
        NumberField("SellPrice", &tItemInformation::SellPrice),
        StringField("IconFile", &tItemInformation::IconFile),
        StringField("SpriteFileA", &tItemInformation::SpriteFileA),
        StringField("SpriteFileB", &tItemInformation::SpriteFileB),
        StringField("SpriteFileC", &tItemInformation::SpriteFileC),
        StringField("MapSpriteFile", &tItemInformation::MapSpriteFile),
        StringField("SpriteFileD", &tItemInformation::SpriteFileD),
        StringField("FileNameA", &tItemInformation::FileNameA),
        StringField("FileNameB", &tItemInformation::FileNameB),
        NumberField("ValueB", &tItemInformation::ValueB),
        NumberField("StrengthBonus", &tItemInformation::StrengthBonus),
        NumberField("ValueC", &tItemInformation::ValueC),
        NumberField("Ammo", &tItemInformation::Ammo),
        NumberField("ValueA", &tItemInformation::ValueA),
        NumberField("ByteA", &tItemInformation::ByteA),
        NumberField("ValueD", &tItemInformation::ValueD),
        NumberField("ValueE", &tItemInformation::ValueE),
        FlagField("FlagA", &tItemInformation::FlagA),
        FlagField("FlagB", &tItemInformation::FlagB),
        FlagField("FlagC", &tItemInformation::FlagC),
        FlagField("FlagD", &tItemInformation::FlagD),
        FlagField("FlagE", &tItemInformation::FlagE),
        FlagField("NoTrade", &tItemInformation::NoTrade),
        NumberField("DefenseBonus", &tItemInformation::DefenseBonus),
        NumberField("WordA", &tItemInformation::WordA),
        NumberField("WordB", &tItemInformation::WordB),
        PointsField("FrameOffset", &tItemInformation::FrameOffset),
        PointsField("StrikePoint", &tItemInformation::StrikePoint),
        NumberField("FrameCount", &tItemInformation::FrameCount),
        StringField("TextB", &tItemInformation::TextB),
        StringField("TextC", &tItemInformation::TextC),
        SequenceField(),
        PointsField("DirOffset", &tItemInformation::DirOffset),
    };
    return fields;
}

std::string Trim(const std::string& s) {
    // Carriage returns are trimmed too, so text with CRLF line ends parses the same way.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

std::vector<uint8_t> WriteItemFile(const tItemInformation& i) {
    std::vector<uint8_t> out(kItemFileMagic, kItemFileMagic + 8);
    out.push_back(kItemFileVersion);
    String(out, i.ResourceName);
    Long(out, i.Kind);
    Long(out, i.ID);
    String(out, i.DisplayName);
    String(out, i.TextA);
    Long(out, i.BuyPrice);
    Long(out, i.SellPrice);
    String(out, i.IconFile);
    String(out, i.SpriteFileA);
    String(out, i.SpriteFileB);
    String(out, i.SpriteFileC);
    String(out, i.MapSpriteFile);
    String(out, i.SpriteFileD);
    String(out, i.FileNameA);
    String(out, i.FileNameB);
    Long(out, i.ValueB);
    Long(out, i.StrengthBonus);
    Long(out, i.ValueC);
    Long(out, i.Ammo);
    Long(out, i.ValueA);
    Byte(out, i.ByteA);
    Long(out, i.ValueD);
    Long(out, i.ValueE);
    Flag(out, i.FlagA);
    Flag(out, i.FlagB);
    Flag(out, i.FlagC);
    Flag(out, i.FlagD);
    Flag(out, i.FlagE);
    Flag(out, i.NoTrade);
    Long(out, i.DefenseBonus);
    Word(out, i.WordA);
    Word(out, i.WordB);
    for (const PointI& p : i.FrameOffset) {
        Long(out, p.x);
        Long(out, p.y);
    }
    for (size_t dir = 0; dir < i.StrikePoint.size(); ++dir) {
        Long(out, i.StrikePoint[dir].x);
        // The game turns the sign of the vertical reach for facings down and up when it reads the file.
        const int32_t y = i.StrikePoint[dir].y;
        // 0u - uint32_t(y) negates in unsigned arithmetic, which is well defined even for the most
        // negative value. A y of 12 in direction 0 or 2 is written as -12.
        Long(out, dir == 0 || dir == 2 ? int32_t(0u - uint32_t(y)) : y);
    }
    Long(out, i.FrameCount);
    String(out, i.TextB);
    String(out, i.TextC);
    // Turns the zero-based stored values back into the file's 1-based count.
    for (uint8_t frame : i.FrameSequence) Byte(out, uint8_t(frame + 1));
    for (const PointI& p : i.DirOffset) {
        Long(out, p.x);
        Long(out, p.y);
    }
    return out;
}

std::string ItemToText(const tItemInformation& item) {
    std::string text;
    for (const TextField& field : Fields()) text += std::string(field.name) + " = " + field.get(item) + "\n";
    return text;
}

// Fills in an existing item: fields that are absent keep their values, and a repeated field
// overwrites the earlier one. The value is everything after the first '=', so values may contain
// '='. On an error, the fields already parsed stay changed.
bool ItemFromText(const std::string& text, tItemInformation& item, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = "line " + std::to_string(lineNumber) + ": expected \"Field = value\"";
            return false;
        }
        const std::string name = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        const TextField* field = nullptr;
        for (const TextField& f : Fields())
            if (name == f.name) field = &f;
        if (!field) {
            error = "line " + std::to_string(lineNumber) + ": unknown field \"" + name + "\"";
            return false;
        }
        if (!field->set(item, value)) {
            error = "line " + std::to_string(lineNumber) + ": bad value for " + name + ": \"" + value + "\"";
            return false;
        }
    }
    // Derived only after a successful parse, from whether SpriteFileC is non-empty. It is not a
    // text field.
    item.HasSpriteFileC = !item.SpriteFileC.empty();
    return true;
}

} // namespace kov::writers
