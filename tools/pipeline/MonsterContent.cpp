// Monster sources: one "key values..." line each, ';' starts a comment. See docs/formats/monsters.md.
#include "pipeline/MonsterContent.h"

#include "pipeline/art/Canvas.h"
#include "pipeline/art/Preview.h"
#include "writers/VspWriter.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// Number of frames painted for "appear01", which is built once and shared by all monsters.
constexpr int kAppearFrames = 6;

// Reads the whole file as bytes; a file that cannot be opened throws a runtime_error naming the
// path.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// All of a monster's sheets on one picture, a row per behaviour on grass green, for KOVRANT_ART_PREVIEW.
void PreviewSheets(const std::string& name, const std::vector<std::vector<writers::Image16>>& rows) {
    // Measures the picture first. Each frame takes its width plus a 2-pixel gap, and each row
    // takes its tallest frame plus 2. A row of three 24 x 32 frames needs 78 x 34.
    int width = 0, height = 0;
    for (const auto& row : rows) {
        int w = 0, h = 0;
        for (const auto& f : row) w += f.width + 2, h = std::max(h, f.height);
        width = std::max(width, w), height += h + 2;
    }
    writers::Image16 sheet(width, height, writers::Rgb565(58, 122, 74));
    int y = 0;
    for (const auto& row : rows) {
        int x = 0, h = 0;
        for (const auto& f : row) {
            // Only non-zero words are copied, because word 0 is transparent and the green
            // background should show through.
            for (int fy = 0; fy < f.height; ++fy)
                for (int fx = 0; fx < f.width; ++fx)
                    if (f.At(fx, fy) != 0) sheet.At(x + fx, y + fy) = f.At(fx, fy);
            x += f.width + 2, h = std::max(h, f.height);
        }
        y += h + 2;
    }
    art::Preview("monster-" + name, sheet);
}

// Copies the characters one to one into bytes for an archive entry.
std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Maps a behaviour word to its writer selector. An unknown word throws invalid_argument, which the
// parser turns into a file:line message.
int32_t SelectorFromWord(const std::string& word) {
    static const std::map<std::string, int32_t> words{
        {"wander", writers::kSelectWander},   {"attack", writers::kSelectAttack},
        {"hit", writers::kSelectHit},         {"runaway", writers::kSelectRunAway},
        {"pattern", writers::kSelectPattern}, {"wait", writers::kSelectWait}};
    const auto found = words.find(word);
    if (found == words.end()) throw std::invalid_argument("unknown behaviour '" + word + "'");
    return found->second;
}

void SetColour(int out[3], const std::string& hex) {
    const art::Rgb c = art::ParseHexColor(hex);
    out[0] = int(c.r), out[1] = int(c.g), out[2] = int(c.b);
}

} // namespace

// The position of a word here is its block index: s.blocks, framesPerFacing, the sheet name and
// the poses in BuildMonsters all use it.
const std::array<const char*, 7>& MonsterBlockWords() {
    static const std::array<const char*, 7> words{"walk", "jump", "hurt", "die", "flee", "pattern", "wait"};
    return words;
}

// block is an index 0 to 6 into MonsterBlockWords: "slime" with block 0 gives "slimewalk".
std::string MonsterSheetName(const std::string& monster, int block) {
    return monster + MonsterBlockWords()[size_t(block)];
}

MonsterContent ParseMonsterContent(const std::string& text, const std::string& fileName) {
    MonsterContent m;
    // The monster is named after the file: "slime.monster" becomes "slime".
    m.name = fs::path(fileName).stem().string();
    // Every block starts with an empty sheet name. An empty sheet marks an unused block, which the
    // checks after the loop rely on.
    for (auto& block : m.source.blocks) block = {};
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // Reads a 0 to 65535 value: "70000" or "-1" throws out_of_range, and non-digits make stol
    // throw. Either way the message gets the file and line.
    auto u16 = [](const std::string& v) {
        const long n = std::stol(v);
        if (n < 0 || n > 65535) throw std::out_of_range("value out of range: " + v);
        return uint16_t(n);
    };
    // Maps a word to a pointer to a member, so every single-value stat line is handled by one
    // branch.
    static const std::map<std::string, uint16_t writers::MonsterSource::*> stats{
        {"hitpoints", &writers::MonsterSource::hitPoints},
        {"aggression", &writers::MonsterSource::aggression},
        {"attack", &writers::MonsterSource::attackPower},
        {"experience", &writers::MonsterSource::experience},
        {"speed", &writers::MonsterSource::speed},
        {"jumpreach", &writers::MonsterSource::jumpReach},
        {"fleeafter", &writers::MonsterSource::hitsBeforeFleeing},
        {"sight", &writers::MonsterSource::sightRange},
        {"reach", &writers::MonsterSource::attackRange},
        {"fleerange", &writers::MonsterSource::fleeRange}};
    while (std::getline(in, line)) {
        ++lineNumber;
        if (const auto semi = line.find(';'); semi != std::string::npos) line.erase(semi);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Any exception thrown while reading this line is thrown again as a runtime_error starting
        // "file:line: ".
        try {
            const std::string& key = w[0];
            // need(n) checks only that at least n values follow the key. Extra words are ignored
            // unless a branch checks for them.
            auto need = [&](size_t n) {
                if (w.size() < n + 1)
                    throw std::invalid_argument("'" + key + "' needs " + std::to_string(n) + " values");
            };
            auto& s = m.source;
            if (key == "look") {
                // "look PLAN MAIN TRIM [extras]": the colours are hex strings, and extras may come
                // in any order or repeat.
                need(3);
                static const std::map<std::string, BodyPlan> plans{{"blob", BodyPlan::Blob},
                                                                   {"beast", BodyPlan::Beast},
                                                                   {"humanoid", BodyPlan::Humanoid},
                                                                   {"flyer", BodyPlan::Flyer}};
                const auto plan = plans.find(w[1]);
                if (plan == plans.end()) throw std::invalid_argument("unknown body plan '" + w[1] + "'");
                m.look.plan = plan->second;
                SetColour(m.look.main, w[2]);
                SetColour(m.look.trim, w[3]);
                for (size_t i = 4; i < w.size(); ++i) {
                    if (w[i] == "helmet")
                        m.look.helmet = true;
                    else if (w[i] == "horns")
                        m.look.horns = true;
                    else if (w[i] == "club")
                        m.look.club = true;
                    else if (w[i] == "candle")
                        m.look.candle = true;
                    else if (w[i] == "robe")
                        m.look.robe = true;
                    else
                        throw std::invalid_argument("unknown look extra '" + w[i] + "'");
                }
            } else if (key == "size") {
                need(2);
                s.width = u16(w[1]), s.height = u16(w[2]);
                // The painted frames get the same size as the description, and the offsets after
                // the loop are derived from it.
                m.look.width = s.width, m.look.height = s.height;
            } else if (key == "hitbox") {
                need(4);
                // Four signed values, each converted with stoi and cast to int16_t.
                for (size_t i = 0; i < 4; ++i) s.hitBox[i] = int16_t(std::stoi(w[i + 1]));
            } else if (const auto stat = stats.find(key); stat != stats.end()) {
                // Exactly one value: "flee 3" would otherwise pass for a block missing its frame count.
                if (w.size() != 2) throw std::invalid_argument("'" + key + "' takes one value");
                s.*(stat->second) = u16(w[1]);
            } else if (key == "steps") {
                // One or more dx dy pairs: "steps 1 0 0 1" adds two steps. Further "steps" lines
                // append, and the limit of 20 counts them all.
                if (w.size() % 2 != 1 || w.size() < 3) throw std::invalid_argument("steps need dx dy pairs");
                for (size_t i = 1; i + 1 < w.size(); i += 2)
                    s.patternSteps.push_back({int16_t(std::stoi(w[i])), int16_t(std::stoi(w[i + 1]))});
                if (s.patternSteps.size() > 20) throw std::invalid_argument("at most 20 pattern steps");
            } else if (key == "default") {
                need(1);
                s.defaultSelector = SelectorFromWord(w[1]);
            } else if (key == "first") {
                need(1);
                s.firstSelector = SelectorFromWord(w[1]);
            } else if (key == "backward") {
                // Takes no value; any words after it are ignored.
                s.patternBackward = 1;
            } else {
                // Any other key must be a block word: "walk 4 3 step" gives 4 ticks per frame, 3
                // frames per facing and one sound "step".
                const auto& blocks = MonsterBlockWords();
                const auto found = std::find(blocks.begin(), blocks.end(), key);
                if (found == blocks.end()) throw std::invalid_argument("unknown key '" + key + "'");
                need(2);
                const int index = int(found - blocks.begin());
                const int frames = std::stoi(w[2]);
                // The game loads at most 31 frames per sheet: four facings of up to 7.
                if (frames < 1 || frames > 7) throw std::out_of_range("frames per facing must be 1 to 7");
                auto& block = s.blocks[size_t(index)];
                // Naming the sheet marks the block as used. Repeating a block word replaces the
                // block's sound list but keeps its offsets.
                block.sheet = MonsterSheetName(m.name, index);
                block.ticksPerFrame = u16(w[1]);
                block.sounds.assign(w.begin() + 3, w.end());
                if (block.sounds.size() > 20) throw std::invalid_argument("at most 20 sounds");
                // A non-zero frame count makes BuildMonsters paint and write this block's sheet.
                m.framesPerFacing[size_t(index)] = frames;
            }
        } catch (const std::exception& e) {
            throw std::runtime_error(fileName + ":" + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    // These checks run after all lines, so a "steps" line may come after the pattern block it
    // serves.
    if (m.source.blocks[writers::kBlockWander].sheet.empty())
        throw std::runtime_error(fileName + ": a monster needs a walk block (talking uses it too)");
    if (!m.source.blocks[writers::kBlockPattern].sheet.empty() && m.source.patternSteps.empty())
        throw std::runtime_error(fileName + ": a pattern block needs steps");
    // The frame hangs above the position: centred, its bottom a little below the feet.
    for (auto& block : m.source.blocks)
        for (auto& offset : block.offsets)
            offset = {int16_t(-int(m.source.width) / 2), int16_t(-int(m.source.height) + 6)};
    // By here each of the seven blocks, used or not, has an offset derived from the size: a 24 x
    // 32 monster gets (-12, -26). The size line may therefore come anywhere in the source.
    return m;
}

void BuildMonsters(BuildContext& context) {
    // If the folder is missing, directory_iterator throws, and BuildData reports the error.
    const fs::path dir = context.Content() / "monsters";
    std::vector<fs::path> sources, lists;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".monster") sources.push_back(entry.path());
        if (entry.path().extension() == ".mst") lists.push_back(entry.path());
    }
    // Sorted so the entries and the progress come out in the same order on every build.
    std::sort(sources.begin(), sources.end());
    std::sort(lists.begin(), lists.end());
    // Names of the descriptions built here; every name a list file gives must be among them.
    std::set<std::string> described;
    for (const auto& path : sources) {
        const MonsterContent m = ParseMonsterContent(ReadAll(path), path.filename().string());
        // AddEntry refuses names over 32 characters, which leaves 23 for the monster name after
        // the 9 of "Monsters\" and ".monster".
        context.AddEntry(kDataArchive, "Monsters\\" + m.name + ".monster", writers::WriteMonster(m.source));
        // Poses in block order, so block b is painted with poses[b].
        static const std::array<Pose, 7> poses{Pose::Walk, Pose::Attack,  Pose::Hurt, Pose::Die,
                                               Pose::Flee, Pose::Pattern, Pose::Wait};
        std::vector<std::vector<writers::Image16>> rows;
        for (size_t b = 0; b < 7; ++b) {
            // Unused blocks get neither a sheet nor a preview row, and rows.back() is always the
            // sheet just painted.
            if (m.framesPerFacing[b] == 0) continue;
            rows.push_back(PaintMonsterSheet(m.look, poses[b], m.framesPerFacing[b]));
            context.AddEntry(kGraphicsArchive, m.source.blocks[b].sheet + ".vsp",
                             writers::WriteVsp(rows.back()));
        }
        // Every monster gets a shadow sheet named "NAMEshadow.vsp", whatever blocks it uses.
        rows.push_back(PaintShadows(m.look));
        context.AddEntry(kGraphicsArchive, m.name + "shadow.vsp", writers::WriteVsp(rows.back()));
        PreviewSheets(m.name, rows);
        described.insert(m.name + ".monster");
    }
    const auto appear = PaintAppearAnimation(kAppearFrames);
    context.AddEntry(kGraphicsArchive, "appear01.vsp", writers::WriteVsp(appear));
    PreviewSheets("appear01", {appear});
    for (const auto& path : lists) {
        std::istringstream in(ReadAll(path));
        std::vector<std::string> names;
        // Trailing carriage returns and spaces are trimmed, so files with CRLF line ends read the
        // same. Only a ';' at the very start of a line makes it a comment.
        for (std::string line; std::getline(in, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            if (!described.count(line))
                throw std::runtime_error(path.filename().string() + ": no description for '" + line + "'");
            names.push_back(line);
        }
        // Refused after reading the whole list, so a bad name is reported before a list that is
        // too long.
        if (names.size() > 10)
            throw std::runtime_error(path.filename().string() + ": more than 10 monster types");
        // Stored under the list's own file name, e.g. "Monsters\forest.mst".
        context.AddEntry(kDataArchive, "Monsters\\" + path.filename().string(),
                         Bytes(writers::WriteMonsterList(names)));
    }
}

} // namespace kov::pipeline
