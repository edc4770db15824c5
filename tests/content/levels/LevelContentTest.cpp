// The level sources themselves: the grid reader's checks, and that the quest's scripts use every command
// and warp action of the script language somewhere, so an edit that drops one is noticed.
#include "pipeline/LevelSource.h"
#include "world/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 3 by 2 map with two legend symbols, whose ground and over layers have the same rows.
const char* kSmall =
    "set town\nmap tiny\nsize 3 2\nlegend\n. grass\n~ water\nground\n.~.\n...\nover\n.~.\n...\n";

TEST(LevelSource, ReadsHeaderLegendAndLayers) {
    const pipeline::LevelSource source = pipeline::ParseLevelSource(kSmall, "tiny.level");
    EXPECT_EQ(source.tileSet, "town");
    EXPECT_EQ(source.map, "tiny");
    EXPECT_EQ(source.width, 3);
    EXPECT_EQ(source.height, 2);
    const auto ground = pipeline::LayerTileNames(source, source.ground, true, "tiny.level");
    // Cells come out row by row, so ".~." then "..." gives grass, water, grass, then three grass.
    EXPECT_EQ(ground, (std::vector<std::string>{"grass", "water", "grass", "grass", "grass", "grass"}));
    // In the over layer '.' is an empty cell, whatever the legend says.
    const auto over = pipeline::LayerTileNames(source, source.over, false, "tiny.level");
    EXPECT_EQ(over, (std::vector<std::string>{"", "water", "", "", "", ""}));
}

TEST(LevelSource, BadSourcesFailNamingTheFileAndPlace) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Each source must throw runtime_error naming the file and holding the listed fragment. In the
    // first case the 4-wide row is the seventh line of the text, hence "bad.level:7:".
    const std::vector<Case> cases = {
        {"set town\nmap a\nsize 3 1\nlegend\n. grass\nground\n....\n", "bad.level:7:"}, // row too wide
        {"set town\nmap a\nsize 3 2\nlegend\n. grass\nground\n...\n", "rows"},          // row missing
        {"set town\nmap a\nsize 2 1\nlegend\n. grass\n. water\nground\n..\n",
         "defined twice"},                                // legend clash
        {"set town\nsize 2 1\nground\n..\n", "required"}, // no map name
        {"set town\nmap a\nsize 2 1\nsomething\n", "unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            pipeline::ParseLevelSource(c.text, "bad.level");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.level"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // This source parses; only the symbol 'x' is unknown, and that error comes from
    // LayerTileNames, not from the parser.
    const auto source =
        pipeline::ParseLevelSource("set town\nmap a\nsize 2 1\nlegend\n. grass\nground\n.x\n", "bad.level");
    EXPECT_THROW(pipeline::LayerTileNames(source, source.ground, true, "bad.level"), std::runtime_error);
}

// Every command line of every level and item script of the quest, cleaned as the interpreter cleans it.
std::vector<std::string> QuestScriptLines() {
    std::vector<std::string> lines;
    // directory_iterator does not descend into subfolders, so only scripts directly in the levels
    // folder are read. Lines that clean to nothing are dropped.
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "levels")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".lvl" && ext != ".readlevel" && ext != ".iteminfo") continue;
        std::istringstream in(ReadFile(entry.path()));
        for (std::string line; std::getline(in, line);) {
            const std::string clean = script::CleanLine(line);
            if (!clean.empty()) lines.push_back(clean);
        }
    }
    return lines;
}

TEST(QuestScripts, UseEveryCommandKindAndWarpAction) {
    std::set<std::string> used;
    for (const std::string& line : QuestScriptLines()) {
        for (const char* keyword :
             {"if",        "createobj",  "createitem", "createmonster",   "createperson",
              "addhealth", "addexp",     "createwarp", "displaytypetext", "displaybook",
              "giveitem",  "loseitem",   "createtalk", "executebuysell",  "monsterpopup",
              "itempopup", "ifhaveitem", "playwav",    "givecash",        "killobj",
              "inc",       "intown",     "createboss"}) {
            // A line that is the bare keyword also counts as a use.
            if (script::StartsWithKeyword(line, keyword) || line == keyword) used.insert(keyword);
        }
        // "endif" counts wherever it appears in the line, not only at the start.
        if (line.find("endif") != std::string::npos) used.insert("endif");
        // A line is a command when its first '(' comes before its first '='. With no '=', find
        // returns npos, so any '(' qualifies. "x=f(1)" has '=' first and counts as an assignment.
        const bool command = line.find('(') != std::string::npos && line.find('(') < line.find('=');
        if (!command && line.find('=') != std::string::npos) used.insert("assignment");
        if (script::StartsWithKeyword(line, "createobj") || script::StartsWithKeyword(line, "createperson")) {
            // The first token from script::Tokenize is the object kind. Kinds outside the five
            // named are all recorded as "kind catalogue".
            const std::string kind = script::Tokenize(line)[0];
            const bool known = kind == "warp" || kind == "conditionwarp" || kind == "talk" ||
                               kind == "person" || kind == "item";
            used.insert("kind " + (known ? kind : std::string("catalogue")));
        }
        // The first token of a createwarp line is recorded as its warp action.
        if (script::StartsWithKeyword(line, "createwarp")) used.insert("action " + script::Tokenize(line)[0]);
    }
    std::vector<std::string> wanted = {
        "if",        "endif",       "assignment", "kind warp",     "kind conditionwarp",
        "kind talk", "kind person", "kind item",  "kind catalogue"};
    for (const char* keyword : {"createobj",  "createitem", "createmonster",   "createperson", "addhealth",
                                "addexp",     "createwarp", "displaytypetext", "displaybook",  "giveitem",
                                "loseitem",   "createtalk", "executebuysell",  "monsterpopup", "itempopup",
                                "ifhaveitem", "playwav",    "givecash",        "killobj",      "inc",
                                "intown",     "createboss"})
        wanted.push_back(keyword);
    for (const char* action :
         {"transition", "transitional", "teleport", "hurt", "readlevel", "heal", "playflic", "useitem",
          "autoopen", "openwith", "spacewarp", "displaytext", "display", "readlevelspace", "callending"})
        wanted.push_back(std::string("action ") + action);
    for (const std::string& w : wanted) EXPECT_TRUE(used.count(w)) << w << " is used by no level script";
}

TEST(QuestScripts, SomeBlockNestsAnother) {
    // Depth runs over all files in directory order. An unmatched endif clamps it at zero rather
    // than going negative, and deepest reaching 2 means some if opened while another was still
    // open.
    int depth = 0, deepest = 0;
    for (const std::string& line : QuestScriptLines()) {
        if (script::StartsWithKeyword(line, "if"))
            deepest = std::max(deepest, ++depth);
        else if (line.find("endif") != std::string::npos)
            depth = std::max(0, depth - 1);
    }
    EXPECT_GE(deepest, 2);
}

TEST(QuestScripts, EveryLevelHeaderNamesItsMapTileSetMusicAndCatalogues) {
    for (const auto& entry : fs::directory_iterator(fs::path(KOVRANT_CONTENT_DIR) / "levels")) {
        // Only .lvl files are checked, and init.lvl is exempt from the header rule.
        if (entry.path().extension() != ".lvl" || entry.path().filename() == "init.lvl") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::set<std::string> keys;
        std::istringstream in(ReadFile(entry.path()));
        for (std::string line; std::getline(in, line);) {
            const std::string clean = script::CleanLine(line);
            const auto equals = clean.find('=');
            // Keeps only key=value lines where no '(' comes before the '='. With no '(' at all,
            // find returns npos, which is never below equals, so such lines are kept.
            if (equals == std::string::npos || clean.find('(') < equals) continue;
            keys.insert(script::CleanLine(clean.substr(0, equals)));
        }
        for (const char* key : {"map", "tileset", "music", "itemlist", "monsterlist"})
            EXPECT_TRUE(keys.count(key)) << key;
    }
}

} // namespace
} // namespace kov
