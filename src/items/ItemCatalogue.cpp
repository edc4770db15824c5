/*
 * Parses tagged item files into tItemInformation records and keeps them in tItemmList, searched by
 * resource name ignoring case or by item number. LoadList reads a text list of file names, one per
 * line, and loads each through LoadItem, which adds the record with quantity zero and names
 * unparsable files in DamagedFiles. Adding a name already listed merges into the stored record,
 * and new records go to the front. SaveLines turns each item into a giveitem line, which
 * Save_to_File writes as string records.
 */
#include "items/ItemCatalogue.h"

#include "core/IntUtils.h"
#include "io/RecordFile.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kov {

namespace {

// Both sides of a key comparison are lowered, so names match regardless of letter case.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads the values of one item file in their fixed order. A value is stored only when its tag is the
// expected one; a wrong tag is consumed and the field stays zero. The end of the data (tag 254) matches
// nothing, so a short file leaves its trailing fields zero. A value cut off in the middle sets broken.
class ItemFieldReader {
public:
    explicit ItemFieldReader(ByteReader& in) : in_(in) {}

    bool Broken() const { return broken_; }

    void String(std::string& out) {
        if (!Expect(TagString)) return;
        if (!ReadString(in_, out)) broken_ = true;
    }
    void Long(int32_t& out) {
        if (!Expect(TagLong)) return;
        if (!ReadFileLong(in_, out)) broken_ = true;
        out = ClampFileNumber(out);
    }
    bool Byte(uint8_t& out) {
        if (!Expect(TagByte)) return false;
        if (!ReadFileByte(in_, out)) broken_ = true;
        // Answers false for a wrong or missing tag as well as a cut-off value, which lets
        // ReadItemFile skip the frame adjustment.
        return !broken_;
    }
    void Word(uint16_t& out) {
        if (!Expect(TagWord)) return;
        if (!ReadFileWord(in_, out)) broken_ = true;
    }
    void Flag(bool& out) {
        if (!Expect(TagBoolean)) return;
        uint8_t b = 0;
        if (!ReadFileByte(in_, b)) broken_ = true;
        out = b != 0;
    }

private:
    bool Expect(uint8_t tag) {
        // Once broken, no further tag is read, so every later field keeps its default.
        if (broken_) return false;
        return ReadTag(in_) == tag;
    }

    ByteReader& in_;
    bool broken_ = false;
};

} // namespace

std::string ItemFileName(const std::string& path) {
    // Backslash, colon and slash all count as separators: "Items\sword.itm" and "Items/sword.itm"
    // both give "sword.itm".
    const size_t cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string ItemBaseName(const std::string& path) {
    std::string name = ItemFileName(path);
    // Only the last dot starts the extension: "a.b.spr" gives "a.b".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// Sprite and icon names are kept without folder and extension; file names without folder.
static void ReadBaseName(ItemFieldReader& f, std::string& out) {
    f.String(out);
    out = ItemBaseName(out);
}
static void ReadFileName(ItemFieldReader& f, std::string& out) {
    f.String(out);
    out = ItemFileName(out);
}

bool ReadItemFile(const uint8_t* data, size_t size, const std::string& fileName, tItemInformation& out) {
    // out is reset first and r is moved in only at the end, so a refused file leaves out empty
    // rather than half filled.
    out = tItemInformation{};
    ByteReader in(data, size);
    char magic[8] = {};
    uint8_t version = 0;
    // The header is an 8-byte magic followed by one version byte; any other version is refused.
    if (!in.Read(magic, 8) || std::memcmp(magic, kItemFileMagic, 8) != 0 || !in.U8(version) ||
        version != kItemFileVersion) {
        Logf("Error reading from item file %s", fileName.c_str());
        return false;
    }
    tItemInformation r;
    ItemFieldReader f(in);
    ReadBaseName(f, r.ResourceName);
    f.Long(r.Kind);
    f.Long(r.ID);
    f.String(r.DisplayName);
    f.String(r.TextA);
    f.Long(r.BuyPrice);
    f.Long(r.SellPrice);
    ReadBaseName(f, r.IconFile);
    ReadBaseName(f, r.SpriteFileA);
    ReadBaseName(f, r.SpriteFileB);
    ReadBaseName(f, r.SpriteFileC);
    // HasSpriteFileC is derived rather than stored: it is true when a third sprite name was read.
    r.HasSpriteFileC = !r.SpriteFileC.empty();
    ReadBaseName(f, r.MapSpriteFile);
    ReadBaseName(f, r.SpriteFileD);
    ReadFileName(f, r.FileNameA);
    ReadFileName(f, r.FileNameB);
    f.Long(r.ValueB);
    f.Long(r.StrengthBonus);
    f.Long(r.ValueC);
    f.Long(r.Ammo);
    f.Long(r.ValueA);
    f.Byte(r.ByteA);
    f.Long(r.ValueD);
    f.Long(r.ValueE);
    f.Flag(r.FlagA);
    f.Flag(r.FlagB);
    f.Flag(r.FlagC);
    f.Flag(r.FlagD);
    f.Flag(r.FlagE);
    f.Flag(r.NoTrade);
    f.Long(r.DefenseBonus);
    f.Word(r.WordA);
    f.Word(r.WordB);
    for (PointI& p : r.FrameOffset) {
        f.Long(p.x);
        f.Long(p.y);
    }
    for (size_t dir = 0; dir < r.StrikePoint.size(); ++dir) {
        PointI& p = r.StrikePoint[dir];
        f.Long(p.x);
        // The negation below goes through unsigned arithmetic, so even INT32_MIN wraps instead of
        // overflowing; a stored 12 becomes -12.
        f.Long(p.y);
        // Facings down and up store the vertical reach with the opposite sign.
        if (dir == 0 || dir == 2) p.y = int32_t(0u - uint32_t(p.y));
    }
    f.Long(r.FrameCount);
    f.String(r.TextB);
    f.String(r.TextC);
    // Quantity and HeldOffset are not in the file; they start at zero for every loaded item.
    r.Quantity = 0;
    r.HeldOffset = {};
    for (uint8_t& frame : r.FrameSequence) {
        // Example: a stored 3 gives frame 2; a stored 0 wraps to 255.
        uint8_t fileValue = 0;
        // The file counts frames from 1; a missing value leaves the frame at 0.
        if (f.Byte(fileValue)) frame = uint8_t(fileValue - 1);
    }
    for (PointI& p : r.DirOffset) {
        f.Long(p.x);
        f.Long(p.y);
    }
    // A file cut off inside a value is refused as a whole, while one that ends between values
    // keeps the fields it has.
    if (f.Broken()) {
        Logf("Error reading from item file %s (it ends inside a value)", fileName.c_str());
        return false;
    }
    out = std::move(r);
    return true;
}

tItemInformation* tItemmList::GetNode(int index) {
    return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr;
}

const tItemInformation* tItemmList::GetNode(int index) const {
    return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr;
}

int tItemmList::IndexOfKey(const std::string& key) const {
    const std::string wanted = Lower(key);
    // Linear scan lowering each stored name; the first of two names differing only in case wins.
    for (size_t i = 0; i < items_.size(); ++i)
        if (Lower(items_[i].ResourceName) == wanted) return int(i);
    return -1;
}

int tItemmList::IndexOfId(uint16_t id) const {
    // Only the low 16 bits of ID are compared, so IDs 5 and 65541 both match 5.
    for (size_t i = 0; i < items_.size(); ++i)
        if (uint16_t(items_[i].ID) == id) return int(i);
    return -1;
}

void tItemmList::AddItemm(tItemInformation& record, int32_t count) {
    // The caller's record is changed: its run values are cleared here and, when merging, it is
    // replaced by the stored entry with the new quantity.
    record.RunValueA = 0;
    record.RunValueB = 0;
    const int at = IndexOfKey(record.ResourceName);
    if (at >= 0) {
        // Merging keeps the stored record (and its place); the record found by key is the one replaced,
        // so two items sharing a number never overwrite each other.
        record = items_[size_t(at)];
        record.Quantity += count;
        items_[size_t(at)] = record;
        return;
    }
    record.Quantity += count;
    // New records go to the front, so among items sharing a number the most recently added is
    // found first.
    items_.insert(items_.begin(), record);
}

bool tItemmList::FindResource(const std::string& key, tItemInformation& out) const {
    const int at = IndexOfKey(key);
    if (at < 0) return false;
    out = items_[size_t(at)];
    return true;
}

void tItemmList::FindResourceById(uint16_t id, tItemInformation& out) const {
    if (const tItemInformation* found = FindItemNumber(id)) out = *found;
}

tItemInformation* tItemmList::FindItemNumber(uint16_t id) {
    const int at = IndexOfId(id);
    return at < 0 ? nullptr : &items_[size_t(at)];
}

const tItemInformation* tItemmList::FindItemNumber(uint16_t id) const {
    const int at = IndexOfId(id);
    return at < 0 ? nullptr : &items_[size_t(at)];
}

bool tItemmList::RemoveItem(uint16_t id, int8_t delta, bool removeAll) {
    const int at = IndexOfId(id);
    // Answers true when the item is absent or still held, false once it has been erased.
    if (at < 0) return true;
    auto node = items_.begin() + at;
    if (removeAll) {
        items_.erase(node);
        return false;
    }
    node->Quantity += delta;
    // Example: quantity 2 with delta -3 gives -1, so the item is erased.
    if (node->Quantity <= 0) {
        items_.erase(node);
        return false;
    }
    return true;
}

void tItemmList::AddAmmo(uint16_t id, int8_t delta) {
    // Only the first item with that number is changed; an unknown number does nothing.
    if (tItemInformation* found = FindItemNumber(id)) found->Ammo += delta;
}

void tItemmList::ChangeAmmo(uint16_t id, int8_t value) {
    if (tItemInformation* found = FindItemNumber(id)) found->Ammo = value;
}

void tItemmList::ChangeNode(const tItemInformation& record) {
    if (tItemInformation* found = FindItemNumber(uint16_t(record.ID))) *found = record;
}

bool tItemmList::LoadItem(const std::string& dataDir, const std::string& itemFile) {
    const std::string path = files::Resolve(dataDir, itemFile);
    std::vector<uint8_t> bytes;
    if (path.empty() || !files::ReadAll(path, bytes)) {
        Logf("%s: item file not found in the data folder %s", itemFile.c_str(), dataDir.c_str());
        return false;
    }
    tItemInformation record;
    if (!ReadItemFile(bytes.data(), bytes.size(), itemFile, record)) {
        // Only parse failures are listed in DamagedFiles; a file that cannot be found is only
        // logged.
        DamagedFiles.push_back(itemFile);
        return false;
    }
    // Added with count 0, so a newly loaded item starts at quantity zero and a name already listed
    // keeps its quantity.
    AddItemm(record, 0);
    return true;
}

int tItemmList::LoadList(const std::string& dataDir, const std::string& listFile) {
    DamagedFiles.clear();
    const std::string path = files::Resolve(dataDir, listFile);
    std::vector<uint8_t> bytes;
    if (path.empty() || !files::ReadAll(path, bytes)) {
        Logf("%s: item list not found in the data folder %s", listFile.c_str(), dataDir.c_str());
        return 0;
    }
    int loaded = 0;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no newline: without a '\n' the rest of the text is the line.
        // Trimming both ends also drops the '\r' of Windows line endings.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
        if (line.empty()) continue; // a blank line names no file
        if (LoadItem(dataDir, "Items\\" + std::string(line))) ++loaded;
    }
    return loaded;
}

std::vector<std::string> tItemmList::SaveLines() {
    std::vector<std::string> lines;
    lines.reserve(items_.size());
    for (tItemInformation& item : items_) {
        item.DisplayName = item.ResourceName;
        // Each line is a giveitem call with the resource name and quantity, for example
        // giveitem(sword,3).
        lines.push_back("giveitem(" + item.ResourceName + "," + std::to_string(item.Quantity) + ")");
    }
    return lines;
}

void tItemmList::Save_to_File(std::vector<uint8_t>& saveFile) {
    // Each line goes into the save data as a tag-4 string record.
    for (const std::string& line : SaveLines()) WriteString(saveFile, line);
}

} // namespace kov
