/*
 * Checks the exact bytes that actions, button records and the tags around them write to a
 * SwfOutStream. Actions, records and entries pass to their owner through unique_ptr, the owner is
 * written, and the stream is compared with literal bytes; the condition table instead reads the
 * bits back from the entry. Numbers of several bytes are little-endian, and a tag here opens with
 * a 2-byte header holding its code times 64 plus the length of its body.
 */
#include "swf/actions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const SwfOutStream& out)
{
    return Bytes(out.data(), out.data() + out.length());
}

// The flags run hit, down, over, up, so only the up state is set. The character sits at depth 1
// with an identity matrix and no colour terms, which makes the record 7 bytes long.
std::unique_ptr<SwfButtonRecord> upRecord(uint16_t characterId)
{
    return std::make_unique<SwfButtonRecord>(false, false, false, true, characterId, 1, SwfMatrix(),
                                             SwfCxformWithAlpha{});
}

TEST(Actions, RecordsAndDoAction)
{
    SwfOutStream gotoFrame;
    SwfActionGotoFrame(5).write(gotoFrame);
    // 0x81 has its high bit set, so a length follows, here 2 for the frame number. Actions below
    // 0x80, such as Stop and Play, are a single byte.
    EXPECT_EQ(bytesOf(gotoFrame), (Bytes{0x81, 0x02, 0x00, 0x05, 0x00}));

    SwfDoActionTag stop;
    // addAction returns how many actions the list now holds.
    EXPECT_EQ(stop.addAction(std::make_unique<SwfActionStop>()), 1);
    SwfOutStream stopOut;
    stop.write(stopOut);
    // Code 12 with length 2 is 12 * 64 + 2 = 0x0302. The body is Stop and the zero that ends the
    // list.
    EXPECT_EQ(bytesOf(stopOut), (Bytes{0x02, 0x03, 0x07, 0x00}));

    SwfDoActionTag three;
    three.addAction(std::make_unique<SwfActionGotoFrame>(0x0102));
    three.addAction(std::make_unique<SwfActionPlay>());
    EXPECT_EQ(three.addAction(std::make_unique<SwfActionStop>()), 3);
    SwfOutStream threeOut;
    three.write(threeOut);
    // The length 8 is 5 for GotoFrame, 1 each for Play and Stop, and 1 for the end byte. Frame
    // 0x0102 comes out as 02 01.
    EXPECT_EQ(bytesOf(threeOut), (Bytes{0x08, 0x03, 0x81, 0x02, 0x00, 0x02, 0x01, 0x06, 0x07, 0x00}));

    // GetURL: the length covers both strings with their terminating zeros.
    SwfOutStream getUrl;
    SwfActionGetURL("FSCommand:a", "1/2").write(getUrl);
    EXPECT_EQ(bytesOf(getUrl), (Bytes{0x83, 0x10, 0x00, 'F', 'S', 'C', 'o', 'm', 'm', 'a', 'n', 'd', ':', 'a', 0x00,
                                      '1', '/', '2', 0x00}));

    SwfDoActionTag empty;
    SwfOutStream emptyOut;
    empty.write(emptyOut);
    // The end byte is written even without actions, so the length is 1 and not 0.
    EXPECT_EQ(bytesOf(emptyOut), (Bytes{0x01, 0x03, 0x00}));
}

TEST(ButtonCondAction, ConditionTable)
{
    struct ConditionCase {
        std::vector<uint32_t> codes;
        uint16_t conditions;
    };
    // A code n from 1 to 9 sets bit 9 - n: 6 gives 1 << 3 = 0x0008. The codes 0, 10 and 0xFFFF set
    // nothing. Bits are ORed together, so 6 with 9 gives 0x0009 and a repeated 6 changes nothing.
    const ConditionCase cases[] = {
        {{1}, 0x0100},
        {{2}, 0x0080},
        {{3}, 0x0040},
        {{4}, 0x0020},
        {{5}, 0x0010},
        {{6}, 0x0008},
        {{7}, 0x0004},
        {{8}, 0x0002},
        {{9}, 0x0001},
        {{0}, 0x0000},
        {{10}, 0x0000},
        {{0xFFFF}, 0x0000},
        {{6, 9}, 0x0009},
        {{6, 6}, 0x0008},
        {{0x10006}, 0x0008},  // only the low 16 bits count
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0x01FF},
    };
    for (const auto& c : cases) {
        SwfButtonCondAction entry;
        for (uint32_t code : c.codes)
            entry.addCondition(code);
        EXPECT_EQ(entry.conditions(), c.conditions) << c.codes.front() << " of " << c.codes.size();
    }
}

TEST(ButtonRecord, UpStateWithIdentityAndNoTerms)
{
    SwfOutStream out;
    upRecord(7)->write(out);
    // After flags, character and depth comes a zero byte for the identity matrix. The 0x04 is the
    // colour transform: two clear flags for add and multiply terms, a 4-bit width of 1 and two
    // bits of padding.
    EXPECT_EQ(bytesOf(out), (Bytes{0x01, 0x07, 0x00, 0x01, 0x00, 0x00, 0x04}));
}

TEST(DefineButton2, OneEntryButton)
{
    SwfDefineButton2Tag button(1, 0);
    EXPECT_EQ(button.characterId(), 1);
    button.addButtonRecord(upRecord(7));
    auto entry = std::make_unique<SwfButtonCondAction>();
    entry->addCondition(swfCondOverDownToOverUp);
    entry->addAction(std::make_unique<SwfActionGotoFrame>(3));
    EXPECT_EQ(entry->addAction(std::make_unique<SwfActionPlay>()), 2);
    button.addCondAction(std::move(entry));

    SwfOutStream out;
    button.write(out);
    // The length 24 is 2 + 1 + 2 for id, type and offset, 8 for the record and the end of
    // characters, 4 for the entry's size and conditions, and 7 for its actions. With code 34 that
    // makes 34 * 64 + 24 = 0x0898.
    const Bytes expected = {
        0x98, 0x08,                                // code 34, length 24
        0x01, 0x00,                                // id
        0x00,                                      // push button
        0x0A, 0x00,                                // action offset: 8 record bytes + 2
        0x01, 0x07, 0x00, 0x01, 0x00, 0x00, 0x04,  // up state, character 7, depth 1
        0x00,                                      // end of characters
        0x00, 0x00, 0x08, 0x00,                    // last entry, release inside
        0x81, 0x02, 0x00, 0x03, 0x00, 0x06, 0x00,  // GotoFrame 3, Play, end
    };
    EXPECT_EQ(bytesOf(out), expected);
}

TEST(DefineButton2, EveryEntryButTheLastCarriesItsSize)
{
    SwfDefineButton2Tag button(1, 0);
    button.addButtonRecord(upRecord(2));
    auto first = std::make_unique<SwfButtonCondAction>();
    first->addCondition(6);
    first->addAction(std::make_unique<SwfActionGotoFrame>(1));
    auto second = std::make_unique<SwfButtonCondAction>();
    second->addCondition(9);
    second->addAction(std::make_unique<SwfActionStop>());
    auto third = std::make_unique<SwfButtonCondAction>();
    third->addCondition(8);
    third->addAction(std::make_unique<SwfActionPlay>());
    button.addCondAction(std::move(first));
    button.addCondAction(std::move(second));
    button.addCondAction(std::move(third));

    SwfOutStream out;
    button.write(out);
    // A size counts its own field, the conditions, the actions and their end byte, so that a
    // reader can step to the next entry; 0 says that none follows. The codes 6, 9 and 8 appear as
    // 0x0008, 0x0001 and 0x0002, in the order they were added.
    const Bytes entries = {
        0x0A, 0x00, 0x08, 0x00, 0x81, 0x02, 0x00, 0x01, 0x00, 0x00,  // 2 + 2 + 5 + 1
        0x06, 0x00, 0x01, 0x00, 0x07, 0x00,                          // 2 + 2 + 1 + 1
        0x00, 0x00, 0x02, 0x00, 0x06, 0x00,                          // last: size 0
    };
    const Bytes bytes = bytesOf(out);
    // 2 bytes of tag header, 5 of id, type and offset, 8 of records with their end byte.
    ASSERT_EQ(bytes.size(), 2u + 5u + 8u + entries.size());
    // The offset skips the records alone, so it is the same 0x0A with three entries as with one.
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 7), (Bytes{0x0A, 0x00}));
    EXPECT_EQ(Bytes(bytes.end() - entries.size(), bytes.end()), entries);
}

TEST(DefineButton2, FourRecordsInTheirOrderOneStateEach)
{
    SwfDefineButton2Tag button(1, 0);
    const bool states[4][4] = {// hit, down, over, up
                               {false, false, false, true},
                               {false, false, true, false},
                               {false, true, false, false},
                               {true, false, false, false}};
    for (int i = 0; i < 4; ++i)
        button.addButtonRecord(std::make_unique<SwfButtonRecord>(states[i][0], states[i][1], states[i][2],
                                                                 states[i][3], uint16_t(10 + i), 1, SwfMatrix(),
                                                                 SwfCxformWithAlpha{}));
    // Without an entry the offset field would be zero, so one is added to have the offset of the
    // four records written.
    auto entry = std::make_unique<SwfButtonCondAction>();
    entry->addCondition(6);
    button.addCondAction(std::move(entry));

    SwfOutStream out;
    button.write(out);
    const Bytes bytes = bytesOf(out);
    EXPECT_EQ(Bytes(bytes.begin() + 5, bytes.begin() + 7), (Bytes{0x1F, 0x00}));  // 4 * 7 + 1 + 2
    const uint8_t flags[4] = {0x01, 0x02, 0x04, 0x08};
    for (int i = 0; i < 4; ++i) {
        // The records follow 2 bytes of header and 5 of fixed fields and take 7 bytes each, so
        // record 2 starts at 21. This holds while the body is short enough for the 2-byte header.
        const size_t at = 7 + 7 * i;
        EXPECT_EQ(bytes[at], flags[i]) << i;
        EXPECT_EQ(bytes[at + 1], 10 + i) << i;
    }
    EXPECT_EQ(bytes[7 + 28], 0x00);  // end of characters
}

TEST(DefineButton2, WithoutEntriesTheOffsetIsZero)
{
    SwfDefineButton2Tag button(1, 0);
    button.addButtonRecord(upRecord(7));
    SwfOutStream out;
    button.write(out);
    // With no entry to point to, the offset is 0 although a record is present. The length 13 is 2
    // + 1 + 2 + 7 + 1.
    EXPECT_EQ(bytesOf(out),
              (Bytes{0x8D, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x07, 0x00, 0x01, 0x00, 0x00, 0x04, 0x00}));
}

}  // namespace
