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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

std::vector<fs::path> Sources(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == extension) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

void BuildItems(BuildContext& context) {
    const fs::path dir = context.Content() / "items";
    std::set<std::string> itemFiles;
    std::vector<std::string> allFiles;
    for (const fs::path& path : Sources(dir, ".item")) {
        const ItemSource source = ReadItemSource(ReadText(path), path.filename().string());
        const std::string fileName = source.item.ResourceName + ".itm";
        if (!itemFiles.insert(fileName).second)
            throw std::runtime_error(path.string() + ": key name used twice");
        allFiles.push_back(fileName);
        context.WriteLoose("Items/" + fileName, writers::WriteItemFile(source.item));
        const uint16_t main = ItemColour(source.mainColour), trim = ItemColour(source.trimColour);
        context.WriteLoose("art16/" + source.item.IconFile + ".VSP",
                           writers::WriteVsp({PaintItem(source.shape, main, trim, kItemIconSize)}));
        context.AddEntry(kGraphicsArchive, source.item.MapSpriteFile + ".vsp",
                         writers::WriteVsp(PaintItemFrames(source.shape, main, trim, kItemMapSize,
                                                           source.item.FrameCount)));
    }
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
    for (const std::string& file : allFiles) all += file + "\r\n";
    context.WriteLoose("Items/allresources.res", all);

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
    if (!problem.empty()) throw std::runtime_error((dir / "playerinfo.txt").string() + ": " + problem);
    context.AddEntry(kDataArchive, "playerinfo.txt", std::vector<uint8_t>(table.begin(), table.end()));
    const std::string talk = ReadText(dir / "levelup.talk");
    context.AddEntry(kDataArchive, "levelup.talk", std::vector<uint8_t>(talk.begin(), talk.end()));
}

KOVRANT_BUILD_STEP("items", 40, BuildItems);

} // namespace
} // namespace kov::pipeline
