/*
 * Unit tests for an in-memory byte file and for small integer and string helpers, most of them
 * driven by tables of cases under SCOPED_TRACE so that a failing row names itself. The memory-file
 * tests pin down sequential reads, words stored low byte first, and what a failed read does to the
 * output and to the position. The integer tests cover a shifted square root, a saturating
 * distance, inclusive rectangle overlap, clamping and word fills. The string tests cover the
 * 255-character caps, case handling limited to ASCII and trimming at both ends.
 */
#include "core/IntUtils.h"
#include "core/StringUtils.h"
#include "io/MemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kov {
namespace {

TEST(MemFile, ReadsInOrderAndRefusesToReadPastTheEnd) {
    // The word bytes 0x34, 0x12 read back as 0x1234, so ReadWord takes the low byte first.
    tmemfile file(std::vector<uint8_t>{0x01, 0x34, 0x12, 'a', 'b', 'c'});
    EXPECT_EQ(file.Size(), 6);
    uint8_t byte = 0;
    uint16_t word = 0;
    ASSERT_TRUE(file.ReadByte(byte));
    EXPECT_EQ(byte, 0x01);
    ASSERT_TRUE(file.ReadWord(word));
    EXPECT_EQ(word, 0x1234);
    char text[4] = {'x', 'x', 'x', 'x'};
    ASSERT_TRUE(file.Read(text, 3));
    EXPECT_EQ(std::string(text, 3), "abc");
    EXPECT_EQ(file.Position(), 6);
    EXPECT_TRUE(file.AtEnd());

    // At the end every read fails with zero results.
    byte = 0xEE;
    word = 0xEEEE;
    EXPECT_FALSE(file.ReadByte(byte));
    EXPECT_EQ(byte, 0);
    EXPECT_FALSE(file.ReadWord(word));
    EXPECT_EQ(word, 0);
    // A zero-length Read succeeds even at the end, because nothing beyond the end is asked for.
    EXPECT_TRUE(file.Read(text, 0));
}

TEST(MemFile, PartialAndOutOfRangeReadsFailAndEndTheFile) {
    struct Case {
        const char* what;
        int32_t seek;
        int32_t count; // bytes asked with Read, or 0 for ReadWord
    };
    // Against four bytes: a word at 3 needs bytes 3 and 4; a block of 4 from position 1 needs
    // bytes up to index 4; position 9 is past the size; a negative count is refused even from
    // position 0.
    const Case cases[] = {
        {"word straddling the end", 3, 0}, {"word from a negative position", -2, 0},
        {"block one byte too long", 1, 4}, {"block from a negative position", -1, 2},
        {"block from past the end", 9, 1}, {"negative count", 0, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmemfile file(std::vector<uint8_t>{1, 2, 3, 4});
        file.Seek(c.seek);
        if (c.count == 0) {
            uint16_t word = 0xEEEE;
            EXPECT_FALSE(file.ReadWord(word));
            EXPECT_EQ(word, 0);
        } else {
            uint8_t buffer[8];
            std::fill(std::begin(buffer), std::end(buffer), 0xEE);
            EXPECT_FALSE(file.Read(buffer, c.count));
            // On failure the first count bytes are zeroed and the rest are untouched; with count
            // -3 the test i < -3 never holds, so all eight bytes keep 0xEE.
            for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], i < c.count ? 0 : 0xEE) << i;
        }
        // A failed read leaves the file at its end, so "read until AtEnd" loops stop.
        EXPECT_TRUE(file.AtEnd());
        // Position equals Size (4) after any failure, whatever the seek was, including the
        // negative ones.
        EXPECT_EQ(file.Position(), 4);
    }
}

// FromFile returns an optional, which is empty when the file cannot be opened.
TEST(MemFile, FromFileReportsAMissingFile) {
    EXPECT_FALSE(tmemfile::FromFile("/nonexistent/kovrant/file.bin").has_value());
}

TEST(IntUtils, SquareRootAndDistance) {
    struct Root {
        uint32_t n, root;
    };
    // The last two rows sit on the 32-bit edge: 4294836225 is 65535 squared, and one less drops
    // the root to 65534.
    const Root roots[] = {{0, 0},
                          {1, 1},
                          {2, 1},
                          {3, 1},
                          {4, 2},
                          {15, 3},
                          {16, 4},
                          {17, 4},
                          {99, 9},
                          {100, 10},
                          {65535, 255},
                          {65536, 256},
                          {1u << 30, 32768},
                          {0xFFFFFFFFu, 65535},
                          {4294836225u, 65535},
                          {4294836224u, 65534}};
    for (const auto& r : roots) {
        SCOPED_TRACE(r.n);
        // ISqrt returns the whole root shifted left by 8, and for every row here the low byte is
        // zero, so ISqrt(2) is exactly 1 << 8 = 256.
        EXPECT_EQ(ISqrt(r.n), r.root << 8);
    }
    // Every value in a stretch, against the floating-point root.
    for (uint32_t n = 0; n < 20000; ++n) ASSERT_EQ(ISqrt(n) >> 8, uint32_t(std::sqrt(double(n)))) << n;

    struct Dist {
        int32_t x1, y1, x2, y2, distance;
    };
    // Results truncate: (1,1) gives the root of 2, about 1.41, so 1; (2,2) gives the root of 8,
    // about 2.83, so 2; (10,10) gives the root of 200, about 14.14, so 14. For 46341 in both
    // directions the squared sum is 2 × 2147488281 = 4294976562, above the 32-bit maximum of
    // 4294967295.
    const Dist distances[] = {
        {0, 0, 0, 0, 0},
        {0, 0, 3, 4, 5},
        {3, 4, 0, 0, 5},
        {0, 0, 1, 1, 1},
        {10, 10, 13, 14, 5},
        {-5, -5, 5, 5, 14},
        {0, 0, 0, -7, 7},
        {0, 0, 2, 2, 2},
        {0, 0, 65535, 0, 65535},
        // Far apart points saturate rather than wrap round to a small distance.
        {0, 0, 65536, 0, 65535},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 65535},
        {0, 0, 46341, 46341, 65535},
    };
    for (const auto& d : distances) {
        SCOPED_TRACE(testing::Message() << d.x1 << "," << d.y1 << " " << d.x2 << "," << d.y2);
        EXPECT_EQ(Distance(d.x1, d.y1, d.x2, d.y2), d.distance);
    }
}

TEST(IntUtils, RectsOverlapEdgesAreInclusive) {
    // Rectangles are left, top, right, bottom, and the right and bottom pixels belong to the
    // rectangle, so a shared edge or a single shared corner pixel counts as overlap.
    const IntRect a{10, 10, 20, 20};
    struct Case {
        IntRect b;
        bool overlap;
    };
    const Case cases[] = {
        {{20, 20, 30, 30}, true},  // touching corner
        {{21, 10, 30, 20}, false}, // one column to the right
        {{0, 0, 9, 30}, false},    // one column to the left
        {{0, 0, 10, 10}, true},    // shares the top-left corner pixel
        {{15, 21, 16, 25}, false}, // one row below
        {{15, 0, 16, 9}, false},   // one row above
        {{12, 12, 14, 14}, true},  // inside
        {{0, 0, 40, 40}, true},    // around
        {{0, 15, 40, 15}, true},   // a line across
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom);
        EXPECT_EQ(RectsOverlap(a, c.b), c.overlap);
        // Both argument orders are checked, so the overlap test must be symmetric.
        EXPECT_EQ(RectsOverlap(c.b, a), c.overlap);
    }
}

TEST(IntUtils, ClampMinMaxSwapFill) {
    struct Case {
        int32_t value, low, high, result;
    };
    const Case cases[] = {{5, 0, 10, 5},
                          {-1, 0, 10, 0},
                          {0, 0, 10, 0},
                          {10, 0, 10, 10},
                          {11, 0, 10, 10},
                          // crossed bounds: the low test comes first
                          {5, 8, 2, 8},
                          {9, 8, 2, 2}};
    for (const auto& c : cases) {
        int32_t v = c.value;
        // Clamp changes its argument in place. With crossed bounds, 5 is below 8 and becomes 8,
        // while 9 is not below 8 but is above 2 and becomes 2.
        Clamp(v, c.low, c.high);
        EXPECT_EQ(v, c.result) << c.value << " in " << c.low << ".." << c.high;
    }
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);
    EXPECT_EQ(Min3(4, 9, 1), 1);
    EXPECT_EQ(Min3(0, 9, 1), 0);
    EXPECT_EQ(Max3(4, 9, 1), 9);
    EXPECT_EQ(Max3(4, 1, 12), 12);
    int32_t a = 1, b = 2;
    Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);

    std::vector<uint16_t> cells(6, 7);
    // Four words from index 1 fill indices 1 to 4, leaving both end cells at 7.
    FillWords(cells.data() + 1, 4, 0xF800);
    EXPECT_EQ(cells, (std::vector<uint16_t>{7, 0xF800, 0xF800, 0xF800, 0xF800, 7}));
    // A negative count writes nothing.
    FillWords(cells.data(), -3, 1);
    EXPECT_EQ(cells[0], 7);
}

TEST(StringUtils, Table) {
    EXPECT_EQ(RepeatChar(3, '-'), "---");
    EXPECT_EQ(RepeatChar(0, '-'), "");
    // Results are capped at 255 characters.
    EXPECT_EQ(RepeatChar(300, '*').size(), 255u);
    // Only ASCII letters change; digits, '-', braces and the byte 0xE9 pass through as they are.
    EXPECT_EQ(UpperCaseString("abc xyz-Q09{\xe9}"), "ABC XYZ-Q09{\xe9}");
    struct Case {
        const char* s;
        int n;
        const char* left;
        const char* right;
    };
    const Case cases[] = {{"hello", 2, "he", "lo"},       {"hello", 5, "hello", "hello"},
                          {"hello", 9, "hello", "hello"}, {"hello", 0, "", ""},
                          {"hello", -1, "", ""},          {"", 3, "", ""}};
    // A count at or beyond the length gives the whole string, and zero or a negative count gives
    // an empty one, at both ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << " " << c.n);
        EXPECT_EQ(LeftString(c.s, c.n), c.left);
        EXPECT_EQ(RightString(c.s, c.n), c.right);
    }
    // LeftString keeps the 255-character cap even when asked for more.
    EXPECT_EQ(LeftString(std::string(300, 'a'), 400).size(), 255u);
}

TEST(StringUtils, TrimTakesBlanksAndControlCharactersFromBothEndsOnly) {
    // Only leading and trailing bytes go, so the space inside "a b" stays; NUL, 0x01 and 0x1f are
    // taken as well as space, tab, CR and LF.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  a b  ", "a b"},
        {"\t\r\nvalue\r\n", "value"},
        {std::string_view("\0\x01x\x1f", 4), "x"},
        {"", ""},
        {" \t ", ""},
        {"x", "x"},
        {"\xe9 accent \xe9", "\xe9 accent \xe9"}, // bytes above 127 are text, not blanks
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(testing::Message() << '"' << in << '"');
        EXPECT_EQ(Trim(in), out);
    }
}

TEST(StringUtils, EqualsIgnoreCaseFoldsAsciiLettersOnly) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    // Lengths must match exactly, and embedded NUL bytes take part because string_view carries its
    // length; '[' (0x5B) and '{' (0x7B) differ by 32 but are not letters.
    const Case cases[] = {
        {"SAVE", "save", true},
        {"SaVe1_x", "sAvE1_X", true},
        {"", "", true},
        {"SAVE", "SAVES", false},
        {"", "A", false},
        {"SAVE", "SAVF", false},
        {"[", "{", false}, // only letters fold: these bytes are 32 apart too
        {"@", "`", false},
        {"\xe9", "\xc9", false}, // bytes above 127 are compared as they are
        {std::string_view("A\0B", 3), std::string_view("a\0b", 3), true},
        {std::string_view("A\0B", 3), "A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" \"" << c.b << '"');
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal);
        // Each pair is also compared the other way round, so the result must not depend on
        // argument order.
        EXPECT_EQ(EqualsIgnoreCase(c.b, c.a), c.equal);
    }
}

} // namespace
} // namespace kov
