// The item file reader, item lists and list files, over fixtures written in code.
#include "items/ItemCatalogue.h"
#include "io/RecordFile.h"
#include "platform/Log.h"
#include "writers/ItemWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Every test item gets a DisplayName of "Item " plus its key, so the save test can see whether the
// name was replaced.
tItemInformation MakeItem(const std::string& key, int32_t id, int32_t kind = KindSword) {
    tItemInformation item;
    item.ResourceName = key;
    item.ID = id;
    item.Kind = kind;
    item.DisplayName = "Item " + key;
    return item;
}

// Collects log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink keeps this object's address, so the capture must stay in place until its
        // destructor clears the sink.
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { SetLogSink({}); }
};

bool Read(const std::vector<uint8_t>& bytes, tItemInformation& out) {
    // The name passed here is the one that log lines quote.
    return ReadItemFile(bytes.data(), bytes.size(), "test.itm", out);
}

TEST(ItemFile, RoundTripKeepsEveryFieldAndAppliesTheFileConventions) {
    // 0x11234 needs more than 16 bits, so the round trip shows the whole number is kept, although
    // FindItem matches only the low 16 bits.
    tItemInformation item = MakeItem("sword1", 0x1234 + 0x10000, KindSword);
    item.TextA = "A plain blade";
    item.BuyPrice = 50;
    item.SellPrice = -3;
    item.IconFile = "isword";
    item.SpriteFileA = "swing";
    item.SpriteFileC = "glow";
    item.MapSpriteFile = "msword";
    item.FileNameA = "swing.wav";
    item.ValueB = 7;
    item.StrengthBonus = 4;
    item.Ammo = 9;
    item.ByteA = 200;
    item.FlagB = true;
    item.NoTrade = true;
    item.DefenseBonus = 2;
    item.WordA = 65535;
    item.FrameOffset[23] = {-5, 6};
    item.StrikePoint = {{{5, 7}, {5, 7}, {-1, 2}, {3, -4}}};
    item.FrameCount = 3;
    item.TextB = "b";
    item.FrameSequence[0] = 0;
    item.FrameSequence[1] = 2;
    item.DirOffset[3] = {30, 40};
    tItemInformation back;
    ASSERT_TRUE(Read(writers::WriteItemFile(item), back));
    // Comparing the text forms checks every field at once; the reader also sets HasSpriteFileC
    // because a third sprite file was given, and Quantity reads as 0.
    EXPECT_EQ(writers::ItemToText(item), writers::ItemToText(back));
    EXPECT_TRUE(back.HasSpriteFileC);
    EXPECT_EQ(back.Quantity, 0);
}

// Byte-level checks of the conventions the writer hides: a strike point stored (5, 7) reads as (5, -7)
// for facings down and up; a frame stored as 1 is frame 0; names lose folders and extensions.
TEST(ItemFile, ReadsRawConventions) {
    tItemInformation raw = MakeItem("C:\\items\\Sword2.ITM", 2);
    raw.IconFile = "art16\\icon.vsp";
    raw.FileNameA = "sounds\\hit.wav";
    raw.StrikePoint = {{{5, -7}, {5, 7}, {5, -7}, {5, 7}}}; // the writer flips down and up back
    const std::vector<uint8_t> bytes = writers::WriteItemFile(raw);
    tItemInformation back;
    ASSERT_TRUE(Read(bytes, back));
    // The folder and the extension are dropped from the key and the icon, but FileNameA keeps
    // ".wav" and loses only its folder.
    EXPECT_EQ(back.ResourceName, "Sword2");
    EXPECT_EQ(back.IconFile, "icon");
    EXPECT_EQ(back.FileNameA, "hit.wav");
    // The writer flipped (5,-7) to a stored (5,7) for direction 0; the reader flips it again.
    EXPECT_EQ(back.StrikePoint[0].y, -7);
    EXPECT_EQ(back.StrikePoint[1].y, 7);
    // Find the stored strike point of direction 0 in the bytes: tag 3 then 7 right after tag 3 then 5.
    const uint8_t pattern[] = {3, 5, 0, 0, 0, 3, 7, 0, 0, 0};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern)), bytes.end());
    // Frame sequence: the writer stores frame 0 as 1.
    const uint8_t seq[] = {1, 1, 1, 1};
    // Four stored 1s in a row are frames the item left at 0.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(seq), std::end(seq)), bytes.end());
    EXPECT_EQ(back.FrameSequence[0], 0);
}

TEST(ItemFile, WrongTagLeavesTheFieldZeroAndReadingGoesOn) {
    // Signature, ResourceName, then a string where Kind belongs: the string's tag byte is consumed as a
    // wrong tag, so its length byte is read as the next tag (3 = a long: ID takes the next four bytes).
    std::vector<uint8_t> bytes(kItemFileMagic, kItemFileMagic + 8);
    // The header is the 8-byte magic followed by a version byte, 9 bytes in all, which the fuzz
    // test also keeps intact.
    bytes.push_back(kItemFileVersion);
    WriteString(bytes, "key");
    bytes.push_back(4);                          // wrong tag for Kind
    bytes.insert(bytes.end(), {3, 42, 0, 0, 0}); // read as ID
    tItemInformation back;
    // The bytes end right after the ID, at a field boundary, and that still counts as a load;
    // fields never reached keep their defaults.
    ASSERT_TRUE(Read(bytes, back));
    EXPECT_EQ(back.ResourceName, "key");
    EXPECT_EQ(back.Kind, 0);
    EXPECT_EQ(back.ID, 42);
    EXPECT_EQ(back.DisplayName, "");
    EXPECT_EQ(back.FrameSequence[5], 0); // ended before the frame table: nothing shifted
}

TEST(ItemFile, BadSignaturesAndTruncationsLoadNothingWithOneLogLine) {
    const std::vector<uint8_t> good = writers::WriteItemFile(MakeItem("sword1", 5));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Byte 8 is the version and byte 0 is the first magic byte; 12 bytes cut "sword1" after its
    // first character (9 header bytes, a tag, a length, one character).
    std::vector<Case> cases = {
        {"empty", {}},
        {"half signature", {good.begin(), good.begin() + 5}},
        {"wrong version", good},
        {"wrong magic", good},
        {"cut inside a string", {good.begin(), good.begin() + 12}},
        {"cut inside the last long", {good.begin(), good.end() - 2}},
    };
    cases[2].bytes[8] = 15;
    cases[3].bytes[0] = 'I';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        tItemInformation back = MakeItem("stale", 9);
        EXPECT_FALSE(ReadItemFile(c.bytes.data(), c.bytes.size(), "Items\\bad.itm", back));
        // A refused file also clears the record, wiping the stale key.
        EXPECT_EQ(back.ResourceName, "");
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Error reading from item file"), std::string::npos);
        // The quoted name is exactly the one passed in, backslash included.
        EXPECT_NE(log.lines[0].find("Items\\bad.itm"), std::string::npos);
    }
}

TEST(ItemFile, HostileBytesNeverCrash) {
    std::vector<uint8_t> bytes = writers::WriteItemFile(MakeItem("sword1", 5));
    uint32_t seed = 12345;
    LogCapture log;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> copy = bytes;
        for (int k = 0; k < 8; ++k) {
            // The fixed seed makes all 300 rounds the same on every run.
            seed = seed * 1103515245u + 12345u;
            // Positions start at 9, so the header survives and the reader gets into the fields; at
            // always stays below copy.size().
            const size_t at = 9 + (seed >> 8) % (copy.size() - 9);
            copy[at] = uint8_t(seed >> 24);
        }
        // The new length runs from 9 to size − 1, so every round also truncates the file.
        copy.resize(9 + (seed >> 4) % (copy.size() - 9));
        tItemInformation back;
        const size_t before = log.lines.size();
        const bool loaded = ReadItemFile(copy.data(), copy.size(), "fuzz", back);
        // A file either loads silently or is refused with exactly one line.
        EXPECT_EQ(log.lines.size() - before, loaded ? 0u : 1u);
    }
}

TEST(ItemList, AddItemmMergesByKeyAndNewItemsGoToTheHead) {
    tItemmList list;
    tItemInformation a = MakeItem("Apple", 1), b = MakeItem("bread", 2), c = MakeItem("cheese", 3);
    // AddItemm writes the added quantity back into the caller's record, so b.Quantity is 2
    // afterwards.
    list.AddItemm(a, 1);
    list.AddItemm(b, 2);
    EXPECT_EQ(list.GetNode(0)->ResourceName, "bread");
    EXPECT_EQ(b.Quantity, 2);
    tItemInformation again = MakeItem("APPLE", 1);
    again.RunValueA = 5;
    // "APPLE" matches "Apple" ignoring case, so 3 is added to the stored 1 to give 4, and the
    // stored record is copied back over again, losing its RunValueA of 5.
    list.AddItemm(again, 3);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetNode(1)->ResourceName, "Apple"); // kept its place
    EXPECT_EQ(list.GetNode(1)->Quantity, 4);
    EXPECT_EQ(again.ResourceName, "Apple"); // the caller's record became the stored one
    EXPECT_EQ(again.RunValueA, 0);
    // A quantity of 0 still adds a node.
    list.AddItemm(c, 0);
    EXPECT_EQ(list.GetNode(0)->ResourceName, "cheese");
    // With three nodes the valid indices are 0 to 2.
    EXPECT_EQ(list.GetNode(3), nullptr);
    EXPECT_EQ(list.GetNode(-1), nullptr);
}

TEST(ItemList, MergingAnItemThatSharesANumberReplacesTheRightRecord) {
    tItemmList list;
    tItemInformation a = MakeItem("first", 7), b = MakeItem("second", 7);
    list.AddItemm(a, 1);
    // Both items share the number 7, so the merge must find its record by key and not by number.
    list.AddItemm(b, 1); // head: second, then first
    tItemInformation more = MakeItem("first", 7);
    list.AddItemm(more, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetNode(0)->ResourceName, "second");
    EXPECT_EQ(list.GetNode(0)->Quantity, 1);
    EXPECT_EQ(list.GetNode(1)->ResourceName, "first");
    // "first" grows to 1 + 2 = 3 and "second" stays at 1.
    EXPECT_EQ(list.GetNode(1)->Quantity, 3);
}

TEST(ItemList, FindOperations) {
    tItemmList list;
    tItemInformation a = MakeItem("Key1", 0x10001), b = MakeItem("key2", 2);
    list.AddItemm(a, 1);
    list.AddItemm(b, 1);
    tItemInformation out;
    EXPECT_TRUE(list.FindResource("kEY1", out));
    EXPECT_EQ(out.ID, 0x10001);
    // "key" is a prefix of both keys but equal to neither.
    EXPECT_FALSE(list.FindResource("key", out));
    // Only the low 16 bits of the number count.
    EXPECT_TRUE(list.FindItem(1));
    EXPECT_FALSE(list.FindItem(3));
    tItemInformation untouched = MakeItem("mine", 99);
    // A number that is not found leaves the output record as it was.
    list.FindResourceById(3, untouched);
    EXPECT_EQ(untouched.ResourceName, "mine");
    list.FindResourceById(2, untouched);
    EXPECT_EQ(untouched.ResourceName, "key2");
    list.AddAmmo(2, -3);
    // AddAmmo moves a fresh record's ammo to −3, and ChangeAmmo then sets it outright to 12.
    EXPECT_EQ(list.FindItemNumber(2)->Ammo, -3);
    list.ChangeAmmo(2, 12);
    EXPECT_EQ(list.FindItemNumber(2)->Ammo, 12);
    tItemInformation changed = *list.FindItemNumber(1);
    changed.DisplayName = "changed";
    // ChangeNode copies the given record over the stored one it matches.
    list.ChangeNode(changed);
    EXPECT_EQ(list.FindItemNumber(1)->DisplayName, "changed");
}

TEST(ItemList, RemoveItem) {
    struct Case {
        const char* name;
        int32_t quantity;
        uint16_t id;
        int8_t delta;
        bool removeAll;
        bool stillPresent;
        int countAfter;
    };
    // Quantity plus delta at or below zero removes the node (2 − 5 = −3); removeAll drops it
    // whatever the delta; for an unknown number nothing changes and the call returns true.
    const Case cases[] = {
        {"last one taken", 1, 5, -1, false, false, 1},
        {"one of three taken", 3, 5, -1, false, true, 2},
        {"more taken than held", 2, 5, -5, false, false, 1},
        {"added", 1, 5, 2, false, true, 2},
        {"remove all", 9, 5, 1, true, false, 1},
        {"not in the list", 1, 6, -1, false, true, 2},
        {"not in the list, remove all", 1, 6, -1, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tItemmList list;
        tItemInformation other = MakeItem("other", 9), item = MakeItem("thing", 5);
        list.AddItemm(other, 1);
        list.AddItemm(item, c.quantity);
        EXPECT_EQ(list.RemoveItem(c.id, c.delta, c.removeAll), c.stillPresent);
        EXPECT_EQ(list.Count(), c.countAfter);
        EXPECT_TRUE(list.FindItem(9));
        // Only a surviving target has its quantity checked: 3 − 1 = 2 and 1 + 2 = 3.
        if (c.stillPresent && c.id == 5) {
            EXPECT_EQ(list.FindItemNumber(5)->Quantity, c.quantity + c.delta);
        }
    }
}

TEST(ItemList, SaveLinesNameEveryRecordAndShowKeyNames) {
    tItemmList list;
    tItemInformation a = MakeItem("sword1", 1), b = MakeItem("potion", 2);
    list.AddItemm(a, 1);
    list.AddItemm(b, 12);
    std::vector<uint8_t> save;
    // Each record becomes one string, head first, so the later-added potion comes first.
    list.Save_to_File(save);
    ByteReader in(save.data(), save.size());
    std::vector<std::string> lines;
    // Lines are read until the first tag that is not a string.
    while (ReadTag(in) == TagString) {
        std::string s;
        ASSERT_TRUE(ReadString(in, s));
        lines.push_back(s);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"giveitem(potion,12)", "giveitem(sword1,1)"}));
    // After saving, the head's DisplayName is its key instead of the "Item potion" that MakeItem
    // set.
    EXPECT_EQ(list.GetNode(0)->DisplayName, "potion");
}

class ItemFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the random seed and the test's name so that runs and tests do not
        // share files; leftovers are removed first.
        dir_ = fs::temp_directory_path() /
               ("kov-items-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Items");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / "Items" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "Items" / name) << text;
    }
    fs::path dir_;
};

TEST_F(ItemFolder, ListFilesLoadEachNamedFileOnce) {
    Write("sword1.itm", writers::WriteItemFile(MakeItem("sword1", 1)));
    Write("Shield1.ITM", writers::WriteItemFile(MakeItem("shield1", 2, KindShield)));
    Write("bad.itm", {'n', 'o', 'p', 'e'});
    // The list mixes a CRLF line, an empty line, a repeated name, a damaged file and a missing
    // one, and "shield1.itm" must find "Shield1.ITM", so the lookup ignores case.
    WriteText("town.res", "sword1.itm\r\nshield1.itm\n\nsword1.itm\nbad.itm\nmissing.itm\n");
    LogCapture log;
    tItemmList list;
    // The call returns 3 while the list keeps two records: the repeated name leaves sword1 at
    // Quantity 0, and shield1, added later, is at the head.
    EXPECT_EQ(list.LoadList(dir_.string(), "Items\\town.res"), 3);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetNode(0)->ResourceName, "shield1");
    EXPECT_EQ(list.GetNode(1)->Quantity, 0);
    EXPECT_EQ(log.lines.size(), 2u); // the bad file and the missing one
    // Only the damaged file is one the player is told about; a missing file is the list author's slip.
    EXPECT_EQ(list.DamagedFiles, (std::vector<std::string>{"Items\\bad.itm"}));
    list.ResetList();
    EXPECT_EQ(list.Count(), 0);
    // A missing list file returns 0 and logs one line.
    EXPECT_EQ(list.LoadList(dir_.string(), "Items\\none.res"), 0);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(list.DamagedFiles.empty()) << "each load starts afresh";
}

} // namespace
} // namespace kov
