// Build step: the items. content/items/*.item (item fields as text plus one "@art shape #main #trim" line)
// become item files under "Items\", icons under "art16\" and map sprites in graphics.stuff; *.res list files
// are checked and copied, "allresources.res" names every item; the gold drops, the level table
// "playerinfo.txt" and the level-up messages "levelup.talk" complete the set.
#include "pipeline/ItemArt.h"
#include "pipeline/ItemsContent.h"
#include "pipeline/Pipeline.h"
#include "writers/ItemWriter.h"
#include "writers/VspWriter.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {

namespace {

// Binary mode keeps the bytes as stored, so playerinfo.txt and levelup.talk reach the archive
// unchanged, carriage returns included.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips trailing carriage returns, spaces and tabs but, unlike CheckLevelTable, keeps blank
// lines; callers skip them.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Not recursive. Sorting fixes the order in which items are read and listed in allresources.res,
// whatever order the directory returns.
std::vector<fs::path> Sources(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == extension) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A weapon's own sprite held in the hero's hand during a stroke (SpriteFileA) and the picture of its
// shot (SpriteFileC), each set built once however many items name it. A bow shoots arrows; anything else
// throws a small copy of itself (fire pots).
void AddWeaponSprites(BuildContext& context, const ItemSource& source, uint16_t main, uint16_t trim,
                      std::set<std::string>& built) {
    const tItemInformation& item = source.item;
    // insert(...).second is true only the first time a name is seen, so items sharing a sprite
    // name get one entry, painted from the first such item in sorted order.
    if (!item.SpriteFileA.empty() && built.insert(item.SpriteFileA).second)
        context.AddEntry(kGraphicsArchive, item.SpriteFileA + ".vsp",
                         writers::WriteVsp(PaintItemFrames(source.shape, main, trim, kWeaponSpriteSize, 4)));
    if (!item.SpriteFileC.empty() && built.insert(item.SpriteFileC).second) {
        // The shot is a single frame at kShotSpriteSize; only bows swap to the arrows shape.
        const std::string shot = source.shape == "bow" ? "arrows" : source.shape;
        context.AddEntry(kGraphicsArchive, item.SpriteFileC + ".vsp",
                         writers::WriteVsp({PaintItem(shot, main, trim, kShotSpriteSize)}));
    }
}

void BuildItems(BuildContext& context) {
    const fs::path dir = context.Content() / "items";
    std::set<std::string> itemFiles;
    std::vector<std::string> allFiles;
    std::set<std::string> weaponSets;
    for (const fs::path& path : Sources(dir, ".item")) {
        const ItemSource source = ReadItemSource(ReadText(path), path.filename().string());
        const std::string fileName = source.item.ResourceName + ".itm";
        // Two sources with the same key name would write the same .itm file, so the second one
        // stops the build.
        if (!itemFiles.insert(fileName).second)
            throw std::runtime_error(path.string() + ": key name used twice");
        allFiles.push_back(fileName);
        context.WriteLoose("Items/" + fileName, writers::WriteItemFile(source.item));
        // ReadItemSource already rejected bad colour text, so ItemColour will not throw here.
        const uint16_t main = ItemColour(source.mainColour), trim = ItemColour(source.trimColour);
        context.WriteLoose("art16/" + source.item.IconFile + ".VSP",
                           writers::WriteVsp({PaintItem(source.shape, main, trim, kItemIconSize)}));
        // The map sprite has the item's FrameCount frames, 4 unless the source sets it and always
        // 1..15 after ReadItemSource.
        context.AddEntry(kGraphicsArchive, source.item.MapSpriteFile + ".vsp",
                         writers::WriteVsp(PaintItemFrames(source.shape, main, trim, kItemMapSize,
                                                           source.item.FrameCount)));
        AddWeaponSprites(context, source, main, trim, weaponSets);
    }
    // .res lists are read after every item, so a list may name any item. Each non-empty line must
    // be a full item file name such as "sword.itm"; lines are rewritten with CRLF endings.
    for (const fs::path& path : Sources(dir, ".res")) {
        std::string text;
        for (const std::string& line : Lines(ReadText(path))) {
            if (line.empty()) continue;
            if (!itemFiles.count(line))
                throw std::runtime_error(path.string() + ": \"" + line +
                                         "\" is not an item of content/items");
            text += line + "\r\n";
        }
        context.WriteLoose("Items/" + path.filename().string(), text);
    }
    std::string all;
    // Lists every item in sorted source order, with CRLF endings like the other lists.
    for (const std::string& file : allFiles) all += file + "\r\n";
    context.WriteLoose("Items/allresources.res", all);

    // Each line that is not blank or a '#' comment is "name shape #main #trim". Each one becomes a
    // six-frame gold sprite at kGoldSize with the moving glint.
    for (const std::string& line : Lines(ReadText(dir / "gold.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string name, shape, mainColour, trimColour;
        if (!(in >> name >> shape >> mainColour >> trimColour) || !IsItemShape(shape))
            throw std::runtime_error((dir / "gold.txt").string() + ": bad line \"" + line + "\"");
        context.AddEntry(kGraphicsArchive, name + ".vsp",
                         writers::WriteVsp(PaintItemFrames(shape, ItemColour(mainColour),
                                                           ItemColour(trimColour), kGoldSize, 6)));
    }

    const std::string table = ReadText(dir / "playerinfo.txt");
    const std::string problem = CheckLevelTable(table);
    // The table must pass CheckLevelTable before it is stored; levelup.talk below is copied
    // without any check.
    if (!problem.empty()) throw std::runtime_error((dir / "playerinfo.txt").string() + ": " + problem);
    context.AddEntry(kDataArchive, "playerinfo.txt", std::vector<uint8_t>(table.begin(), table.end()));
    const std::string talk = ReadText(dir / "levelup.talk");
    context.AddEntry(kDataArchive, "levelup.talk", std::vector<uint8_t>(talk.begin(), talk.end()));
}

KOVRANT_BUILD_STEP("items", 40, BuildItems);

} // namespace
} // namespace kov::pipeline
