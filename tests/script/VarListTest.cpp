/*
 * Tests tvarlist, the table of script variables. ParseAssignment turns a "name = value" line into
 * a VarRecord and can use variables already in the list to resolve a value. Assign updates a node
 * in place or inserts a new one into a binary tree keyed by name, and Find and ForEach walk that
 * tree. SaveAll writes every node in pre-order as a string record, and feeding those lines back
 * through Assign rebuilds the same tree. The tests pin down which lines are accepted, how the tree
 * takes its shape from the order of insertion, and the 255-character limits on strings and saved
 * lines.
 */
#include "script/VarList.h"
#include "io/RecordFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

// The lines SaveAll writes, read back as string records.
std::vector<std::string> SavedLines(const tvarlist& list) {
    std::vector<uint8_t> bytes;
    list.SaveAll(bytes);
    ByteReader in(bytes.data(), bytes.size());
    std::vector<std::string> lines;
    // Reads tags until TagEnd. Any tag other than a string, or a string that fails to read, breaks
    // the loop, so a malformed stream stops here instead of being read past.
    for (uint8_t tag = ReadTag(in); tag != TagEnd; tag = ReadTag(in)) {
        EXPECT_EQ(tag, TagString);
        std::string line;
        if (tag != TagString || !ReadString(in, line)) break;
        lines.push_back(line);
    }
    return lines;
}

// The three variables are set first so that rows whose value is a bare name, such as "copy =
// seven", have something to resolve against.
TEST(VarList, ParseAssignmentTable) {
    tvarlist list;
    ASSERT_TRUE(list.Assign("seven = 7"));
    ASSERT_TRUE(list.Assign("flag = true"));
    ASSERT_TRUE(list.Assign("hero = 'Kestrel'"));

    struct Case {
        const char* line;
        bool valid;
        VarKind kind;
        bool boolean;
        int32_t integer;
        const char* text;
    };
    // The one-letter aliases keep each table row on one line. Rejected rows fill kind and values
    // only to complete the struct, because the loop skips them.
    const auto B = VarKind::Boolean;
    const auto I = VarKind::Integer;
    const auto S = VarKind::String;
    // The integer limits are exact: -2147483648 is accepted as INT32_MIN, while 2147483648, one
    // past INT32_MAX, is rejected rather than wrapped.
    const Case cases[] = {
        {"candleman = 1", true, I, false, 1, ""},
        {"candleman=1", true, I, false, 1, ""},
        {"\t candleman  =  1 \r\n", true, I, false, 1, ""},
        {"gamewin = true", true, B, true, 0, ""},
        {"gamewin = TRUE", true, B, true, 0, ""},
        {"gamewin = False", true, B, false, 0, ""},
        {"name = 'Ostmaril'", true, S, false, 0, "Ostmaril"},
        {"name = \"the cave\"", true, S, false, 0, "the cave"},
        {"name = \"\"", true, S, false, 0, ""},
        {"name = ''", true, S, false, 0, ""},
        {"name = \"a=b\"", true, S, false, 0, "a=b"},
        {"count = -42", true, I, false, -42, ""},
        {"count = +5", true, I, false, 5, ""},
        {"count = 2147483647", true, I, false, 2147483647, ""},
        {"count = -2147483648", true, I, false, INT32_MIN, ""},
        {"_x9 = 0", true, I, false, 0, ""},
        // Values that name an existing variable take its value (and kind).
        {"copy = seven", true, I, false, 7, ""},
        {"copy = flag", true, B, true, 0, ""},
        {"copy = hero", true, S, false, 0, "Kestrel"},
        // Rejected lines.
        {"count = 1.5", false, I, false, 0, ""},
        {"count = 2147483648", false, I, false, 0, ""},
        {"count = 12abc", false, I, false, 0, ""},
        {"count = +-3", false, I, false, 0, ""},
        {"count = ", false, I, false, 0, ""},
        {"count = nosuchvar", false, I, false, 0, ""},
        {"name = 'mixed\"", false, I, false, 0, ""},
        {"9lives = 1", false, I, false, 0, ""},
        {"two words = 1", false, I, false, 0, ""},
        {" = 1", false, I, false, 0, ""},
        {"no equals sign", false, I, false, 0, ""},
        {"", false, I, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        VarRecord record;
        // A wrong verdict on validity stops the test. For accepted rows, only the field that
        // matches the kind is compared.
        ASSERT_EQ(tvarlist::ParseAssignment(c.line, record, list), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(record.kind, c.kind);
        switch (c.kind) {
        case VarKind::Boolean:
            EXPECT_EQ(record.boolean, c.boolean);
            break;
        case VarKind::Integer:
            EXPECT_EQ(record.integer, c.integer);
            break;
        case VarKind::String:
            EXPECT_EQ(record.text, c.text);
            break;
        }
    }
    // The name is taken before the value is judged.
    VarRecord record;
    // The value "fast" names no variable, so the line fails, yet record.name already holds "speed"
    // with the surrounding spaces trimmed.
    EXPECT_FALSE(tvarlist::ParseAssignment("  speed = fast ", record, list));
    EXPECT_EQ(record.name, "speed");
    // Strings are cut to 255 characters.
    ASSERT_TRUE(tvarlist::ParseAssignment("long = '" + std::string(300, 'z') + "'", record, list));
    EXPECT_EQ(record.text, std::string(255, 'z'));
}

TEST(VarList, AssignUpdatesOrInsertsAndConvertsTheKind) {
    tvarlist list;
    EXPECT_TRUE(list.Empty());
    // A line without "=" is rejected and inserts nothing.
    EXPECT_FALSE(list.Assign("ostalive 1"));
    EXPECT_TRUE(list.Empty());

    ASSERT_TRUE(list.Assign("ostalive = 1"));
    VarNode* node = list.Find("ostalive");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, VarKind::Integer);
    EXPECT_EQ(node->integer, 1);
    EXPECT_EQ(list.Find("OstAlive"), nullptr); // names are case-sensitive

    // An update keeps the node and takes the new kind.
    ASSERT_TRUE(list.Assign("ostalive = false"));
    // Pointer equality shows that the update reused the node rather than replacing it.
    EXPECT_EQ(list.Find("ostalive"), node);
    EXPECT_EQ(node->kind, VarKind::Boolean);
    EXPECT_FALSE(node->boolean);
    // ValueText writes a string in double quotes even when it was assigned with single quotes.
    EXPECT_EQ(tvarlist::ValueText(*node), "false");
    ASSERT_TRUE(list.Assign("ostalive = 'gone'"));
    EXPECT_EQ(tvarlist::ValueText(*node), "\"gone\"");
    ASSERT_TRUE(list.Assign("ostalive = -3"));
    EXPECT_EQ(tvarlist::ValueText(*node), "-3");

    // A bad line leaves the variable as it was.
    EXPECT_FALSE(list.Assign("ostalive = 2.5"));
    EXPECT_EQ(node->integer, -3);
    EXPECT_EQ(node->kind, VarKind::Integer);

    // All of the assignments above touched one name, so the tree holds exactly one node.
    int visited = 0;
    list.ForEach([&](const VarNode&) { ++visited; });
    EXPECT_EQ(visited, 1);
}

TEST(VarList, FindAndInsertFollowTheTree) {
    tvarlist list;
    // Insert trace: m becomes the root; c goes left of m; t goes right; a goes left of c; e goes
    // right of c; x goes right of t. The second m is not less than m, so it goes right to t, and
    // being less than t it lands on t's left.
    for (const char* name : {"m", "c", "t", "a", "e", "x", "m"}) {
        auto node = std::make_unique<VarNode>();
        node->name = name;
        node->kind = VarKind::Integer;
        node->integer = int32_t(name[0]);
        node->less = std::make_unique<VarNode>(); // Insert drops whatever subtrees a node came with
        list.Insert(std::move(node));
    }
    std::vector<std::string> order;
    list.ForEach([&](const VarNode& n) { order.push_back(n.name); });
    // Pre-order: node, less subtree, greater subtree; an equal name goes to the greater side.
    EXPECT_EQ(order, (std::vector<std::string>{"m", "c", "a", "e", "t", "m", "x"}));
    for (const char* name : {"a", "c", "e", "m", "t", "x"}) EXPECT_NE(list.Find(name), nullptr) << name;
    // "M" differs from "m" only in case, and "mm" merely begins with an existing name, so neither
    // is found.
    for (const char* name : {"", "b", "mm", "z", "M"}) EXPECT_EQ(list.Find(name), nullptr) << name;
}

// The tree built here has m at the root, c to its left and t to its right. Saving gives pre-order
// lines with strings in double quotes, and this test expects itemlist to be saved as
// "allresources" whatever was assigned.
TEST(VarList, SaveAllWritesPreOrderLinesThatLoadBack) {
    tvarlist list;
    ASSERT_TRUE(list.Assign("m = 1"));
    ASSERT_TRUE(list.Assign("c = true"));
    ASSERT_TRUE(list.Assign("t = 'a name'"));
    ASSERT_TRUE(list.Assign("itemlist = 'shop3'"));
    ASSERT_TRUE(list.Assign("b = \"\""));
    // itemlist < m, > c: it sits in c's greater subtree; b in c's less subtree.
    const std::vector<std::string> expected{"m = 1", "c = true", "b = \"\"", "itemlist = \"allresources\"",
                                            "t = \"a name\""};
    const auto lines = SavedLines(list);
    EXPECT_EQ(lines, expected);

    // Loading a saved game feeds the lines back through the assignment.
    tvarlist loaded;
    // Each saved line must be accepted by Assign, and the reloaded list must save exactly the same
    // lines again.
    for (const auto& line : lines) EXPECT_TRUE(loaded.Assign(line)) << line;
    EXPECT_EQ(SavedLines(loaded), expected);
    ASSERT_NE(loaded.Find("itemlist"), nullptr);
    EXPECT_EQ(loaded.Find("itemlist")->text, "allresources");
    EXPECT_EQ(loaded.Find("t")->text, "a name");
}

// The same three variables inserted in another order make a different tree. With c first, m goes
// right of c and t goes right of m, so the pre-order is c, m, t.
TEST(VarList, TheExampleTreeOfMCT) {
    tvarlist list;
    for (const char* line : {"m = 1", "c = 2", "t = 3"}) ASSERT_TRUE(list.Assign(line));
    EXPECT_EQ(SavedLines(list), (std::vector<std::string>{"m = 1", "c = 2", "t = 3"}));
    tvarlist other;
    for (const char* line : {"c = 2", "m = 1", "t = 3"}) ASSERT_TRUE(other.Assign(line));
    EXPECT_EQ(SavedLines(other), (std::vector<std::string>{"c = 2", "m = 1", "t = 3"}));
}

TEST(VarList, LongStringsStillSaveAsLoadableLines) {
    tvarlist list;
    ASSERT_TRUE(list.Assign("letter = '" + std::string(255, 'q') + "'"));
    const auto lines = SavedLines(list);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].size(), 255u);
    tvarlist loaded;
    ASSERT_TRUE(loaded.Assign(lines[0]));
    const VarNode* node = loaded.Find("letter");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, VarKind::String);
    // A saved line holds at most 255 characters, so the value is cut. The text `letter = ""` takes
    // 11 of them, which leaves 244 'q' characters.
    EXPECT_EQ(node->text, std::string(255 - std::string("letter = \"\"").size(), 'q'));
}

} // namespace
} // namespace kov
