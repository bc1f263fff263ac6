// Delta coding. Expected messages are spelled out field by field, as another implementation would write them.

#include "network/coding/delta.h"
#include "network/message_buffer.h"
#include "support/drop.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

using Support::DropMessage;

// Compares the bits that the delta writers produce with lists of values and widths, and reads
// messages back to see that the state survives. A Field is one value and its width, and Wire turns
// a list of them into the same text of bits that MessageBuffer::Bits gives for the tested writer.
// Both sides go through MSG_WriteBits, so these tests pin the order and width of fields, not the
// coding of single bits. The playerstate tests install a global field table that stays in force
// until the next MSG_InitNetcodeTables.
struct Field {
    int32_t value;
    int bits;
};
using Fields = std::vector<Field>;

constexpr Field NO{0, 1};
constexpr Field YES{1, 1};

Fields operator+(Fields a, const Fields& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Wire(const Fields& fields)
{
    MessageBuffer msg;
    for (const Field& field : fields) {
        MSG_WriteBits(msg, field.value, field.bits);
    }
    return msg.Bits();
}

// Copies the bit pattern instead of converting the value, so even a NaN has one exact expectation.
Field Float(float value)
{
    return {std::bit_cast<int32_t>(value), 32};
}

// The entry of entity 5 when only the field with that index has changed.
Fields OneChange(int index, const Fields& value)
{
    // Number, not removed, changed, then the count of fields up to the last changed one. For index
    // 37 the count is 38, followed by 37 zero bits for the unchanged fields before it, a one and
    // the value. Nothing is sent for the fields after it.
    return Fields{{5, 10}, NO, YES, {index + 1, 8}} + Fields(index, NO) + Fields{YES} + value;
}

// The base state of the entity tests. Its number must stay 5 to match OneChange, and origin.y and
// solid are nonzero so that a change to zero can be tested.
entityState_t Entity()
{
    entityState_t state{};
    state.number = 5;
    state.origin.y = 1;
    state.solid = 1;
    return state;
}

std::string EntityWire(const entityState_t* to, bool force = false)
{
    const entityState_t from = Entity();
    MessageBuffer msg;
    MSG_WriteDeltaEntity(msg, &from, to, force);
    return msg.Bits();
}

TEST(EntityDelta, FieldsHaveTheirPlaceAndWidth)
{
    // After the bit that reports the change, a nonzero integer takes a one and its value, and zero
    // only a single zero bit, as the case of solid shows.
    const std::tuple<int32_t entityState_t::*, int32_t, Fields> cases[] = {
        {&entityState_t::eType, 7, OneChange(0, {YES, {7, 8}})},
        {&entityState_t::loopSound, 7, OneChange(37, {YES, {7, 8}})},
        {&entityState_t::constantLight, -7, OneChange(38, {YES, {-7, 32}})},
        {&entityState_t::frame, 7, OneChange(41, {YES, {7, 16}})},
        {&entityState_t::solid, 0, OneChange(43, {NO})},
        {&entityState_t::generic1, 7, OneChange(58, {YES, {7, 10}})},
        {&entityState_t::weaponAnim, 7, OneChange(60, {YES, {7, 10}})},
    };
    for (const auto& [member, value, expected] : cases) {
        entityState_t to = Entity();
        to.*member = value;
        EXPECT_EQ(EntityWire(&to), Wire(expected));
    }
}

TEST(EntityDelta, FloatsTakeTheShortestForm)
{
    // Whole numbers from -4096 to 4095 travel as value + 4096 in 13 bits: 3 becomes 4099 and -4096
    // becomes 0. 4096 would give 8192, which needs a 14th bit, so it goes out as a full float. The
    // sign of negative zero is not sent.
    const std::pair<float, Fields> cases[] = {
        {0.0f, {NO}},
        {-0.0f, {NO}},
        {3, {YES, NO, {4099, 13}}},
        {-4096, {YES, NO, {0, 13}}},
        {4096, {YES, YES, Float(4096)}},
        {0.5f, {YES, YES, Float(0.5f)}},
        {1e30f, {YES, YES, Float(1e30f)}},
        {NAN, {YES, YES, Float(NAN)}},
    };
    for (const auto& [value, expected] : cases) {
        entityState_t to = Entity();
        to.origin.y = value;
        EXPECT_EQ(EntityWire(&to), Wire(OneChange(23, expected))) << value;
    }
}

TEST(EntityDelta, UnchangedAndRemovedEntities)
{
    const entityState_t same = Entity();
    EXPECT_EQ(EntityWire(&same), "");
    EXPECT_EQ(EntityWire(&same, true), Wire({{5, 10}, NO, NO}));
    EXPECT_EQ(EntityWire(nullptr), Wire({{5, 10}, YES}));

    // The first bit of this message says removed. The entity number is not in it, because the
    // caller reads the number beforehand and passes it in.
    MessageBuffer removal(std::vector<uint8_t>{1});
    entityState_t to;
    MSG_ReadDeltaEntity(removal, same, to, 5);
    // The reader marks a removed entity with the highest ten-bit number and clears the rest,
    // although solid was 1 in the old state.
    EXPECT_EQ(to.number, 1023);
    EXPECT_EQ(to.solid, 0);
}

TEST(EntityDelta, EveryWordOfTheStateArrives)
{
    constexpr int WORDS = sizeof(entityState_t) / 4;
    std::mt19937 random(1);
    entityState_t sent{};
    entityState_t received{};
    for (int round = 0; round < 500; round++) {
        const entityState_t previous = sent;
        auto words = std::bit_cast<std::array<int32_t, WORDS>>(sent);
        // Over the rounds each word gets its turn. Values below 256 fit even the 8-bit fields, so
        // nothing is cut off and the states can be compared whole.
        words[round % WORDS] = random() % 256;
        words[random() % WORDS] = 0;
        sent = std::bit_cast<entityState_t>(words);
        // Half steps from -5000 to 4999.5 give whole numbers and fractions, inside and outside the
        // 13-bit range, so both forms of a float are used.
        sent.pos.trBase.z = static_cast<float>(random() % 20000) / 2 - 5000;

        MessageBuffer msg(400);
        // Forced, so that a round without a change still produces an entry to read.
        MSG_WriteDeltaEntity(msg, &previous, &sent, true);
        MSG_BeginReading(msg);
        // The old and the new state are the same object, so reading in place has to work too.
        MSG_ReadDeltaEntity(msg, received, received, MSG_ReadBits(msg, GENTITYNUM_BITS));
        ASSERT_EQ(std::memcmp(&sent, &received, sizeof(sent)), 0) << round;
    }
}

TEST(EntityDelta, RefusesBadNumbersAndCounts)
{
    MessageBuffer msg;
    // The lowest bit goes first: a zero for not removed, then a one for changed. The byte after
    // them is the field count.
    MSG_WriteBits(msg, 0b10, 2);
    MSG_WriteByte(msg, 62);
    MSG_BeginReading(msg);
    entityState_t to;
    // 1024 does not fit in ten bits. This call has to fail before it reads anything, because the
    // next one expects the message from its first bit.
    EXPECT_EQ(DropMessage([&] { MSG_ReadDeltaEntity(msg, {}, to, 1024); }), "Bad delta entity number: 1024");
    EXPECT_EQ(DropMessage([&] { MSG_ReadDeltaEntity(msg, {}, to, 1); }), "invalid entityState field count");
}

TEST(PlayerStateDelta, FollowsTheModulesTable)
{
    MSG_InitNetcodeTables(
        {{"x", 0, 0}, {"y", 4, 0}, {"ping", 12, 10}, {"score", 16, -12}, {"stats", 116, 99}, {"view", 80, 8}}, 180);
    OpaquePlayerState from{};
    from.origin.x = 1;
    from.ping = 50;
    from.viewheight = 26;
    OpaquePlayerState to = from;
    to.origin = {0, 0.5f, 0};
    to.ping = 0;
    to.score = -5;
    to.moduleWords2[0] = 70000;
    to.moduleWords2[15] = -3;

    MessageBuffer msg;
    MSG_WriteDeltaPlayerstate(msg, &from, to);
    // The count is 5 because stats, at index 4, is the last changed field, so view is left out. A
    // zero has no short form here: x goes out as 0 + 4096 in 13 bits and ping as ten zero bits.
    // The mask 0x8001 names words 0 and 15 of the array, and each follows in 16 bits, which leaves
    // 70000 - 65536 = 4464 of the first.
    EXPECT_EQ(msg.Bits(), Wire({{5, 8},
                                YES,
                                NO,
                                {4096, 13},
                                YES,
                                YES,
                                Float(0.5f),
                                YES,
                                {0, 10},
                                YES,
                                {-5, 12},
                                YES,
                                {0x8001, 16},
                                {4464, 16},
                                {-3, 16}}));
    EXPECT_LT(qsort_playerstatefields(4, 5), 0);

    OpaquePlayerState received;
    MSG_BeginReading(msg);
    MSG_ReadDeltaPlayerstate(msg, &from, received);
    // Only the low 16 bits of this word were sent. The -3 fits and comes back with its sign.
    to.moduleWords2[0] = 4464;
    EXPECT_EQ(std::memcmp(&to, &received, sizeof(to)), 0);

    // The message still announces five fields, more than the one that this table has.
    MSG_InitNetcodeTables({{"x", 0, 0}}, 116);
    MSG_BeginReading(msg);
    EXPECT_EQ(DropMessage([&] { MSG_ReadDeltaPlayerstate(msg, nullptr, received); }),
              "invalid playerState field count");
    MSG_InitNetcodeTables({}, 116);
    EXPECT_EQ(DropMessage([&] { MSG_WriteDeltaPlayerstate(msg, nullptr, to); }), "no netcode table");
}

TEST(PlayerStateDelta, RefusesUnsoundTables)
{
    // Refused are sizes that are too small, not a multiple of four or too large, offsets that are
    // negative, unaligned or at the end, and widths out of range. An array of 16 words at 56 would
    // end at 120, beyond 116, and 256 fields exceed the eight-bit count.
    const std::pair<NetcodeTable, int> cases[] = {
        {{}, 112},
        {{}, 118},
        {{}, 604},
        {{{"f", -4, 8}}, 116},
        {{{"f", 2, 8}}, 116},
        {{{"f", 116, 8}}, 116},
        {{{"f", 56, 99}}, 116},
        {{{"f", 0, 33}}, 116},
        {{{"f", 0, -32}}, 116},
        {NetcodeTable(256, {"f", 0, 8}), 116},
    };
    for (const auto& table : cases) {
        EXPECT_EQ(DropMessage([&] { MSG_InitNetcodeTables(table.first, table.second); }),
                  "bad playerstate netcode table");
    }
    // The largest table that passes: 255 fields, and an array that ends exactly at 52 + 64 = 116.
    MSG_InitNetcodeTables(NetcodeTable(255, {"f", 52, 99}), 116);
}

TEST(UserCommandDelta, HasTheLayoutOfTheProtocol)
{
    const usercmd_t from{INT32_MAX, {1, 2, 3}, 0, 0, 0, 0, 0, 0, {0, 0}};
    // Time differences wrap around: from INT32_MAX to INT32_MIN + 254 is 255 steps, which still
    // fits the short form of one byte. A step back by 1 needs all 32 bits. In the last case the
    // wire order differs from the struct: 128 is sent before 9, and the 5 comes last in three
    // bits.
    const std::pair<usercmd_t, Fields> cases[] = {
        {{INT32_MIN + 254, {1, 2, 3}, 0, 0, 0, 0, 0, 0, {0, 0}}, {YES, {255, 8}, NO}},
        {{INT32_MAX - 1, {1, 2, 3}, 0, 0, 0, 0, 0, 0, {0, 0}}, {NO, {INT32_MAX - 1, 32}, NO}},
        {{INT32_MAX, {1, 65535, 3}, -127, 0, 0, 5, 9, 0, {0, 128}},
         {YES,
          {0, 8},
          YES,
          NO,
          YES,
          {65535, 16},
          NO,
          YES,
          {-127, 8},
          NO,
          NO,
          NO,
          YES,
          {128, 8},
          YES,
          {9, 8},
          NO,
          YES,
          {5, 3}}},
    };
    for (const auto& [to, expected] : cases) {
        MessageBuffer msg;
        MSG_WriteDeltaUsercmd(msg, from, to);
        EXPECT_EQ(msg.Bits(), Wire(expected));

        usercmd_t received;
        MSG_BeginReading(msg);
        MSG_ReadDeltaUsercmd(msg, from, received);
        EXPECT_EQ(received, to);
    }
}

} // namespace
