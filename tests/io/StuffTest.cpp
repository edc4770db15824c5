/*
 * Tests of the Stuff archive reader, over archives built in memory by the matching writer and then
 * damaged byte by byte. The tests rely on a 12-byte header whose entry count sits at offset 8,
 * followed by one 40-byte directory slot per entry: the name in the first 32 bytes, the size at 32
 * and an absolute data offset at 36. Find selects a current entry, after which Seek, Position,
 * Read, Current and AtEnd all act inside that entry only. Faulty headers refuse the archive and
 * faulty entries are clamped, and each load reports through the log sink, which LogCapture
 * replaces with a collector.
 */
#include "io/Stuff.h"
#include "platform/Log.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kov {
namespace {

// Copies the characters as bytes, with no terminator.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // Stores the value low byte first over four bytes from at; at + 3 must lie inside bytes.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Collects log lines for the lifetime of the object.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink keeps this object's address, so the capture must stay in place while it is
        // installed; the destructor installs an empty sink.
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { SetLogSink({}); }
};

std::string EntryText(tStuff& archive) {
    // Current is a view of the current entry's bytes, copied into a string for comparison.
    auto data = archive.Current();
    return {data.begin(), data.end()};
}

TEST(StuffArchive, FindMatchesNamesIgnoringCaseAndEarliestWins) {
    const std::string name32(32, 'x');
    // "Dup.txt" and "dup.TXT" differ only in case, and name32 fills all 32 name bytes.
    auto bytes = writers::WriteStuff({
        {"gamefont", Bytes("font")},
        {"Dup.txt", Bytes("first")},
        {name32, Bytes("thirty-two")},
        {"dup.TXT", Bytes("second")},
        {"empty", {}},
    });
    auto archive = tStuff::FromMemory(bytes, "fixture.stuff");
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->Directory().size(), 5u);
    // The 32-character name has no terminating zero in the directory and must not run into the size field.
    EXPECT_EQ(archive->Directory()[2].name, name32);

    struct Case {
        std::string query;
        bool found;
        std::string content;
    };
    // Names must match whole and ignoring case only: a prefix or a longer name fails, and of the
    // two case variants the earlier directory entry wins.
    const Case cases[] = {
        {"GameFont", true, "font"},
        {"GAMEFONT", true, "font"},
        {"gamefon", false, ""},
        {"gamefont2", false, ""},
        {"DUP.txt", true, "first"},
        {name32, true, "thirty-two"},
        {std::string(32, 'X'), true, "thirty-two"},
        {name32 + "x", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        ASSERT_EQ(archive->Find(c.query), c.found);
        if (!c.found) continue;
        EXPECT_EQ(EntryText(*archive), c.content);
        // A successful Find starts the entry at position 0.
        EXPECT_EQ(archive->Position(), 0);
        EXPECT_FALSE(archive->AtEnd());
    }

    // An empty entry is at its end right after Find; a failed Find keeps the current entry.
    ASSERT_TRUE(archive->Find("EMPTY"));
    EXPECT_EQ(archive->Position(), 0);
    EXPECT_TRUE(archive->AtEnd());
    EXPECT_TRUE(archive->Current().empty());
    ASSERT_TRUE(archive->Find("gamefont"));
    EXPECT_FALSE(archive->Find("missing"));
    EXPECT_EQ(EntryText(*archive), "font");
}

TEST(StuffArchive, SeekPositionAndReadStayInsideTheCurrentEntry) {
    auto archive =
        tStuff::FromMemory(writers::WriteStuff({{"a", Bytes("0123")}, {"b", Bytes("abcdef")}}), "t");
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->Find("b"));
    char buffer[8] = {};
    // The data of b follows the four bytes of a, and these reads stay inside b's six bytes.
    ASSERT_TRUE(archive->Read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(archive->Position(), 2);
    archive->Seek(4);
    ASSERT_TRUE(archive->Read(buffer, 2));
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(archive->AtEnd());
    // Reads past the entry's end (into whatever follows it) or from a negative position fail.
    archive->Seek(5);
    // Bytes 5 and 6 would run past the entry, so the read fails; unlike the memory file, the
    // position stays at 5.
    EXPECT_FALSE(archive->Read(buffer, 2));
    EXPECT_EQ(archive->Position(), 5);
    archive->Seek(-1);
    EXPECT_FALSE(archive->Read(buffer, 1));
    EXPECT_FALSE(archive->Read(buffer, -1));
    // Entry offsets are absolute in the file.
    ASSERT_TRUE(archive->Find("a"));
    // Data starts right after the header and the two directory slots: 12 + 2 × 40 = 92.
    EXPECT_EQ(archive->CurrentOffset(), 12 + 2 * 40);
    std::span<const uint8_t> view;
    // Entry looks the name up ignoring case, as Find does, and hands back a view; a miss empties
    // the view.
    ASSERT_TRUE(archive->Entry("B", view));
    EXPECT_EQ(std::string(view.begin(), view.end()), "abcdef");
    EXPECT_FALSE(archive->Entry("c", view));
    EXPECT_TRUE(view.empty());
}

TEST(StuffArchive, EntriesPointingOutsideTheFileAreClamped) {
    auto bytes = writers::WriteStuff({{"inside", Bytes("xyz")},
                                      {"long", Bytes("abcd")},
                                      {"far", Bytes("q")},
                                      {"negative", Bytes("w")},
                                      {"wrap", Bytes("v")}});
    const size_t dir = 12;
    // Slot i starts at 12 + i × 40.
    PutU32(bytes, dir + 1 * 40 + 32, 1000);                       // size runs past the end of the file
    PutU32(bytes, dir + 2 * 40 + 36, uint32_t(bytes.size()) + 5); // offset past the end
    PutU32(bytes, dir + 3 * 40 + 32, uint32_t(-4));               // negative size
    PutU32(bytes, dir + 4 * 40 + 32, 0x7fffffff);                 // offset + size overflows 32 bits
    PutU32(bytes, dir + 4 * 40 + 36, 0x7ffffff0);
    LogCapture log;
    auto archive = tStuff::FromMemory(bytes, "hostile.stuff");
    ASSERT_TRUE(archive);
    // The four damaged entries together produce a single log line, which names the archive.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("hostile.stuff"), std::string::npos);

    struct Case {
        const char* name;
        std::string content;
    };
    // "long" starts at the second entry's data and keeps only the bytes up to the end of the file.
    const Case cases[] = {
        {"inside", "xyz"}, {"long", "abcdqwv"}, {"far", ""}, {"negative", ""}, {"wrap", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(archive->Find(c.name));
        EXPECT_EQ(EntryText(*archive), c.content);
        EXPECT_EQ(archive->AtEnd(), c.content.empty());
        std::vector<char> sink(2000);
        // Reading one byte more than the clamped content fails and reading exactly that much
        // succeeds, zero bytes included; the failed read leaves the position alone, so the second
        // read also starts at 0.
        EXPECT_FALSE(archive->Read(sink.data(), int32_t(c.content.size() + 1)));
        EXPECT_TRUE(archive->Read(sink.data(), int32_t(c.content.size())));
    }
}

TEST(StuffArchive, MalformedHeadersYieldNoArchiveAndOneLogLine) {
    auto good = writers::WriteStuff({{"a", Bytes("1")}, {"b", Bytes("2")}});
    auto badSignature = good;
    badSignature[0] = 's';
    auto negativeCount = good;
    PutU32(negativeCount, 8, uint32_t(-1));
    auto hugeCount = good;
    // 0x7fffffff slots of 40 bytes each cannot fit in these bytes.
    PutU32(hugeCount, 8, 0x7fffffff);
    auto truncatedDirectory = good;
    // One byte short of a full second slot.
    truncatedDirectory.resize(12 + 40 + 39);
    auto countOneTooMany = good;
    // Only two slots were written, so a third would run past the end of the file.
    PutU32(countOneTooMany, 8, 3);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"short signature", Bytes("Stuff")},
        {"bad signature", badSignature},
        {"no count", Bytes("Stuffs32")},
        {"negative count", negativeCount},
        {"huge count", hugeCount},
        {"truncated directory", truncatedDirectory},
        {"count beyond directory", countOneTooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // Every refusal logs exactly one line, naming the source given to FromMemory.
        EXPECT_FALSE(tStuff::FromMemory(c.bytes, "broken.stuff"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("broken.stuff"), std::string::npos);
    }
    // A header with no entries is a valid, empty archive.
    auto empty = tStuff::FromMemory(writers::WriteStuff({}), "none.stuff");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->Find("a"));
}

TEST(StuffArchive, OpensFromDiskAndExtractsEntries) {
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs in separate folders.
    const fs::path dir = fs::temp_directory_path() / ("kov_stuff_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string archivePath = (dir / "level.stuff").string();
    ASSERT_TRUE(writers::WriteFileBytes(archivePath, writers::WriteStuff({{"game.cfg", Bytes("1\n2\n")}})));

    auto archive = tStuff::Create(archivePath);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->FileName(), archivePath);
    const std::string out = (dir / "game.cfg").string();
    // Extract looks the name up ignoring case and writes that entry's bytes to the given path.
    EXPECT_TRUE(archive->Extract("GAME.CFG", out));
    std::vector<uint8_t> extracted;
    ASSERT_TRUE(writers::ReadFileBytes(out, extracted));
    EXPECT_EQ(extracted, Bytes("1\n2\n"));
    EXPECT_FALSE(archive->Extract("other.cfg", (dir / "other.cfg").string()));
    // A failed Extract creates no file.
    EXPECT_FALSE(fs::exists(dir / "other.cfg"));

    LogCapture log;
    // Create returns nothing for a missing file and logs one line naming its path.
    EXPECT_FALSE(tStuff::Create((dir / "missing.stuff").string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing.stuff"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
} // namespace kov
