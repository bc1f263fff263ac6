// Delta coding of entity states. An entry is the entity's number, a bit "removed", a bit "has changes", the count of
// fields covered, and for each of those a bit "changed", a bit "not zero" and the value.

#include "core/error.h"
#include "core/log/log.h"
#include "network/coding/delta.h"
#include "network/coding/field_values.h"

#include <bit>
#include <span>

// Writes and reads entity states as differences from a base state, driven by one table that both
// directions walk in the same order. The writer counts the fields up to the last changed one, then
// sends a short entry for each of them; the reader copies the base and overwrites what the entry
// changes. Table order, bit widths and the order of the flag bits therefore form the wire format,
// and a change to one side needs the same change to the other. The entity number is not in the
// table and travels at the head of each entry.
#define FIELD(member, bits)                                                                                            \
    netField_t                                                                                                         \
    {                                                                                                                  \
#member, offsetof(entityState_t, member), bits                                                                 \
    }
// Steps through the array in whole words, so it suits only arrays whose elements are one word
// wide.
#define ELEMENT(member, i, bits)                                                                                       \
    netField_t                                                                                                         \
    {                                                                                                                  \
#member "[ " #i " ]", offsetof(entityState_t, member) + (i)*Net::WORD_SIZE, bits                               \
    }

// The order is the protocol's and differs from the structure's in three places.
NetcodeTable entityStateFields = {
    FIELD(eType, 8),
    FIELD(eFlags, 24),
    FIELD(pos.trType, 8),
    FIELD(pos.trTime, 32),
    FIELD(pos.trDuration, 32),
    ELEMENT(pos.trBase, 0, NET_FIELD_FLOAT),
    ELEMENT(pos.trBase, 1, NET_FIELD_FLOAT),
    ELEMENT(pos.trBase, 2, NET_FIELD_FLOAT),
    ELEMENT(pos.trDelta, 0, NET_FIELD_FLOAT),
    ELEMENT(pos.trDelta, 1, NET_FIELD_FLOAT),
    ELEMENT(pos.trDelta, 2, NET_FIELD_FLOAT),
    FIELD(apos.trType, 8),
    FIELD(apos.trTime, 32),
    FIELD(apos.trDuration, 32),
    ELEMENT(apos.trBase, 0, NET_FIELD_FLOAT),
    ELEMENT(apos.trBase, 1, NET_FIELD_FLOAT),
    ELEMENT(apos.trBase, 2, NET_FIELD_FLOAT),
    ELEMENT(apos.trDelta, 0, NET_FIELD_FLOAT),
    ELEMENT(apos.trDelta, 1, NET_FIELD_FLOAT),
    ELEMENT(apos.trDelta, 2, NET_FIELD_FLOAT),
    FIELD(time, 32),
    FIELD(time2, 32),
    ELEMENT(origin, 0, NET_FIELD_FLOAT),
    ELEMENT(origin, 1, NET_FIELD_FLOAT),
    ELEMENT(origin, 2, NET_FIELD_FLOAT),
    ELEMENT(origin2, 0, NET_FIELD_FLOAT),
    ELEMENT(origin2, 1, NET_FIELD_FLOAT),
    ELEMENT(origin2, 2, NET_FIELD_FLOAT),
    ELEMENT(angles, 0, NET_FIELD_FLOAT),
    ELEMENT(angles, 1, NET_FIELD_FLOAT),
    ELEMENT(angles, 2, NET_FIELD_FLOAT),
    ELEMENT(angles2, 0, NET_FIELD_FLOAT),
    ELEMENT(angles2, 1, NET_FIELD_FLOAT),
    ELEMENT(angles2, 2, NET_FIELD_FLOAT),
    FIELD(otherEntityNum, GENTITYNUM_BITS),
    FIELD(otherEntityNum2, GENTITYNUM_BITS),
    FIELD(groundEntityNum, GENTITYNUM_BITS),
    FIELD(loopSound, 8),
    FIELD(constantLight, 32),
    FIELD(modelindex, 9),
    FIELD(modelindex2, 9),
    FIELD(frame, 16),
    FIELD(clientNum, 8),
    FIELD(solid, 24),
    FIELD(event, 10),
    FIELD(eventParm, 8),
    FIELD(eventSequence, 8),
    ELEMENT(events, 0, 8),
    ELEMENT(events, 1, 8),
    ELEMENT(events, 2, 8),
    ELEMENT(events, 3, 8),
    ELEMENT(eventParms, 0, 8),
    ELEMENT(eventParms, 1, 8),
    ELEMENT(eventParms, 2, 8),
    ELEMENT(eventParms, 3, 8),
    FIELD(weapon, 8),
    FIELD(legsAnim, 10),
    FIELD(torsoAnim, 10),
    FIELD(generic1, 10),
    FIELD(misc, 16),
    FIELD(weaponAnim, 10),
};

#undef FIELD
#undef ELEMENT

namespace {

constexpr entityState_t NULL_ENTITY{};

bool IsEntityNumber(int number)
{
    return number >= 0 && number < MAX_GENTITIES;
}

// Floats are compared by value, so -0.0f also counts as zero and the reader stores it as a word of
// 0.
bool IsZero(const netField_t& field, int32_t word)
{
    return field.bits == NET_FIELD_FLOAT ? std::bit_cast<float>(word) == 0.0f : word == 0;
}

void WriteRemoval(msg_t& msg, int number)
{
    if (Net::IsTraced(Net::DeltaKind::Entity)) {
        Log::Notice("W|%3i: #%-3i remove\n", msg.cursize, number);
    }
    MSG_WriteBits(msg, number, GENTITYNUM_BITS);
    MSG_WriteBits(msg, 1, 1);
}

// An unchanged field costs 1 bit and a change to zero 2 bits; an 8-bit field with another value
// costs 10. Comparing single words is enough, as this table has no NET_FIELD_ARRAY entry.
void WriteField(msg_t& msg, const netField_t& field, const entityState_t& from, const entityState_t& to)
{
    const int32_t word = Net::GetWord(&to, field.offset);
    const bool changed = word != Net::GetWord(&from, field.offset);
    MSG_WriteBits(msg, changed, 1);
    if (!changed) {
        return;
    }
    const bool zero = IsZero(field, word);
    MSG_WriteBits(msg, !zero, 1);
    if (!zero) {
        Net::WriteFieldValue(msg, field, word);
    }
}

// The state must already hold a copy of the base: fields past the count, and those whose "changed"
// bit is 0, are not touched. The traced size includes the count but not the bits read before it.
void ReadChanges(msg_t& msg, entityState_t& state, bool trace)
{
    const int startBit = msg.bit;
    const int count = Net::ReadFieldCount(msg, entityStateFields, "invalid entityState field count");
    if (trace) {
        Log::Notice("%3i: #%-3i ", msg.readcount, state.number);
    }
    for (const netField_t& field : std::span(entityStateFields).first(count)) {
        if (MSG_ReadBits(msg, 1)) {
            // The inner read takes the "not zero" bit, and only when it is set does a value follow
            // in the message.
            Net::SetWord(&state, field.offset, MSG_ReadBits(msg, 1) ? Net::ReadFieldValue(msg, field, trace) : 0);
        }
    }
    if (trace) {
        Log::Notice(" (%i bits)\n", msg.bit - startBit);
    }
}

} // namespace

// With both states null nothing is written. With force, an unchanged entity still sends its number
// and two 0 bits, which the reader turns into a plain copy of the base.
void MSG_WriteDeltaEntity(msg_t& msg, const entityState_t* from, const entityState_t* to, bool force)
{
    if (!to) {
        if (from) {
            WriteRemoval(msg, from->number);
        }
        return;
    }
    if (!IsEntityNumber(to->number)) {
        Sys::Error("MSG_WriteDeltaEntity: Bad entity number: %i", to->number);
    }

    const entityState_t& base = from ? *from : NULL_ENTITY;
    // The count reaches to the last changed field, not the number of changes. If only eFlags
    // (index 1) and pos.trTime (index 3) differ, it is 4 and the "changed" bits are 0, 1, 0, 1.
    // The call also raises the usage counters of the changed fields.
    const int count = Net::CountChanges(entityStateFields, &base, to);
    if (count == 0 && !force) {
        return;
    }
    MSG_WriteBits(msg, to->number, GENTITYNUM_BITS);
    MSG_WriteBits(msg, 0, 1);
    MSG_WriteBits(msg, count > 0, 1);
    if (count > 0) {
        // The count goes out as one byte, so the table must not grow beyond 255 fields.
        MSG_WriteByte(msg, count);
    }
    for (const netField_t& field : std::span(entityStateFields).first(count)) {
        WriteField(msg, field, base, *to);
    }
}

// The caller has already read the number from the message; the next bit must be the "removed" bit.
void MSG_ReadDeltaEntity(msg_t& msg, const entityState_t& from, entityState_t& to, int number)
{
    if (!IsEntityNumber(number)) {
        Sys::Drop("Bad delta entity number: %i", number);
    }
    const bool trace = Net::IsTraced(Net::DeltaKind::Entity);

    if (MSG_ReadBits(msg, 1)) {
        to = NULL_ENTITY;
        to.number = ENTITYNUM_NONE;
        if (trace) {
            Log::Notice("%3i: #%-3i remove\n", msg.readcount, number);
        }
        return;
    }

    to = from;
    // Set after the copy, which brought the base's number along; no table field would correct it.
    to.number = number;
    if (MSG_ReadBits(msg, 1)) {
        ReadChanges(msg, to, trace);
    }
}

// Takes indexes so that a usage listing can be sorted without moving the table's entries, whose
// order is the wire order.
int qsort_entitystatefields(int a, int b)
{
    return Net::CompareUsage(entityStateFields[a], entityStateFields[b]);
}
