/*
 * Tests of the tagged record format and of the generic linked item list. Writers append a one-byte
 * tag and then its payload to a byte vector, with WriteString emitting its own tag and a length
 * byte. A ByteReader walks the same bytes: ReadTag names the kind that follows and the typed
 * reader consumes it, so reads must follow the order of the writes. The list tests use a subclass
 * whose CompareItems matches equal values, because the base list matches nothing.
 */
#include "io/RecordFile.h"
#include "core/ItemList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

TEST(RecordFile, AllFiveKindsRoundTripAndTheEndIsReported) {
    std::vector<uint8_t> out;
    WriteTag(out, TagBoolean);
    WriteFileByte(out, 1);
    WriteTag(out, TagByte);
    WriteFileByte(out, 200);
    WriteTag(out, TagWord);
    WriteFileWord(out, 0xBEEF);
    WriteTag(out, TagLong);
    WriteFileLong(out, -123456789);
    EXPECT_TRUE(WriteString(out, "Sword of Light"));
    EXPECT_TRUE(WriteString(out, ""));

    // The layout is fixed: saved games and item files made by other tools must read the same.
    const std::vector<uint8_t> head{0, 1, 1, 200, 2, 0xEF, 0xBE, 3, 0xEB, 0x32, 0xA4, 0xF8, 4, 14, 'S'};
    ASSERT_GE(out.size(), head.size());
    // Only the head is compared: 0xBEEF is stored as 0xEF, 0xBE, so words go low byte first, and
    // the string's length byte 14 counts the characters of "Sword of Light".
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(head.size())), head);

    ByteReader in(out.data(), out.size());
    uint8_t b = 0;
    uint16_t w = 0;
    int32_t l = 0;
    std::string s;
    ASSERT_EQ(ReadTag(in), TagBoolean);
    ASSERT_TRUE(ReadFileByte(in, b));
    EXPECT_EQ(b, 1);
    ASSERT_EQ(ReadTag(in), TagByte);
    ASSERT_TRUE(ReadFileByte(in, b));
    EXPECT_EQ(b, 200);
    ASSERT_EQ(ReadTag(in), TagWord);
    ASSERT_TRUE(ReadFileWord(in, w));
    EXPECT_EQ(w, 0xBEEF);
    ASSERT_EQ(ReadTag(in), TagLong);
    ASSERT_TRUE(ReadFileLong(in, l));
    EXPECT_EQ(l, -123456789);
    ASSERT_EQ(ReadTag(in), TagString);
    ASSERT_TRUE(ReadString(in, s));
    EXPECT_EQ(s, "Sword of Light");
    ASSERT_EQ(ReadTag(in), TagString);
    ASSERT_TRUE(ReadString(in, s));
    EXPECT_EQ(s, "");
    // Running out of bytes exactly at a tag boundary is reported as TagEnd, not as TagError.
    EXPECT_EQ(ReadTag(in), TagEnd);
    EXPECT_EQ(ReadTag(in), TagEnd); // asking again at the end is still the end, not an error
}

TEST(RecordFile, TruncatedPayloadsFailAndTheNextTagIsAnError) {
    std::vector<uint8_t> full;
    // full holds the string tag, the length 6, six characters, the long tag and four bytes.
    WriteString(full, "abcdef");
    WriteTag(full, TagLong);
    WriteFileLong(full, 7);

    struct Case {
        const char* what;
        size_t keep; // bytes kept of full
    };
    // Keeping 5 bytes leaves the tag, the length and three of the six characters; keeping 1 leaves
    // only the tag; the last case loses one byte of the long.
    const Case cases[] = {{"string cut in its characters", 5},
                          {"string without length", 1},
                          {"long cut short", full.size() - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteReader in(full.data(), c.keep);
        std::string s;
        int32_t l = 0;
        ASSERT_EQ(ReadTag(in), TagString);
        bool ok = ReadString(in, s);
        if (ok) {
            ASSERT_EQ(ReadTag(in), TagLong);
            ok = ReadFileLong(in, l);
        }
        EXPECT_FALSE(ok);
        // After a payload read has failed, the next ReadTag reports TagError instead of TagEnd, so
        // a loop over tags can tell a cut file from a clean end.
        EXPECT_EQ(ReadTag(in), TagError);
    }
}

TEST(RecordFile, StringsLongerThan255AreCutAndReported) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(WriteString(out, std::string(255, 'a')));
    // The 256-character string is still written, cut to 255 characters, and the false return is
    // the only sign of the cut.
    EXPECT_FALSE(WriteString(out, std::string(256, 'b')));
    ByteReader in(out.data(), out.size());
    std::string s;
    ASSERT_EQ(ReadTag(in), TagString);
    ASSERT_TRUE(ReadString(in, s));
    EXPECT_EQ(s, std::string(255, 'a'));
    ASSERT_EQ(ReadTag(in), TagString);
    ASSERT_TRUE(ReadString(in, s));
    EXPECT_EQ(s, std::string(255, 'b'));
    EXPECT_EQ(ReadTag(in), TagEnd);
}

// A list whose items are the same when their numbers are equal.
struct Number {
    int value;
};
// CompareItems overrides the base comparison; FindNode depends on it, and ItemInCommon compares
// values too, since anotherOne is a different object from one.
class NumberList : public TItemList<Number> {
public:
    bool CompareItems(const Number* a, const Number* b) const override { return a->value == b->value; }
};

std::vector<int> Values(const TItemList<Number>& list) {
    std::vector<int> values;
    // next owns the following node and is read through get(); the walk stops at a null next.
    for (auto* n = list.First(); n; n = n->next.get()) values.push_back(n->item->value);
    return values;
}

TEST(ItemList, AddsInFrontFindsFromTheFrontAndRemoves) {
    Number one{1}, two{2}, otherTwo{2}, three{3}, four{4};
    NumberList list;
    EXPECT_EQ(list.Count(), 0);
    list.AddItem(&one);
    list.AddItem(&two);
    list.AddItem(NumberList::MakeNode(&three));
    list.AddItem(&otherTwo);
    EXPECT_EQ(list.Count(), 4);
    // AddItem puts each item in front, so adding 1, 2, 3, 2 reads back 2, 3, 2, 1; a node from
    // MakeNode goes in the same way.
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 2, 1}));

    Number query{2};
    auto* found = list.FindNode(&query);
    ASSERT_NE(found, nullptr);
    // Two nodes hold the value 2, and FindNode returns the one nearer the head.
    EXPECT_EQ(found->item, &otherTwo); // the first from the front
    EXPECT_EQ(list.FindNode(&four), nullptr);

    // The base list compares nothing equal.
    TItemList<Number> plain;
    plain.AddItem(&one);
    EXPECT_EQ(plain.FindNode(&one), nullptr);

    NumberList other;
    other.AddItem(&four);
    EXPECT_FALSE(list.ItemInCommon(other));
    Number anotherOne{1};
    other.AddItem(&anotherOne);
    EXPECT_TRUE(list.ItemInCommon(other));
    EXPECT_TRUE(other.ItemInCommon(list));
    // An empty list has nothing in common with any list.
    EXPECT_FALSE(list.ItemInCommon(NumberList()));

    // Remove the first node, then one in the middle; a wrong predecessor changes nothing.
    auto* first = list.First();
    auto* second = first->next.get();
    auto* third = second->next.get();
    // Remove takes the node's predecessor, or null for the head; a pair that is not adjacent
    // returns false and leaves all four nodes in place.
    EXPECT_FALSE(list.Remove(first, third));
    EXPECT_FALSE(list.Remove(nullptr, second));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.Remove(nullptr, first));
    EXPECT_EQ(Values(list), (std::vector<int>{3, 2, 1}));
    // With the head gone, second is the new head and third follows it, so this drops the value 2
    // and leaves 3, 1.
    EXPECT_TRUE(list.Remove(second, third));
    EXPECT_EQ(Values(list), (std::vector<int>{3, 1}));

    // Freeing the nodes leaves the items alone.
    list.DeleteItems();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(one.value, 1);
}

} // namespace
} // namespace kov
