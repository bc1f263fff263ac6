// What the entity and player-state coders share.

#include "network/coding/field_values.h"

#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/log/log.h"
#include "network/coding/delta.h"

#include <bit>

// Finds changed fields and codes single values for the delta coders. CountChanges gives the writer
// the count that ReadFieldCount later checks for the reader, and WriteFieldValue and
// ReadFieldValue must mirror each other bit for bit. The trace cvar is shared state that stays
// null until it is created, so IsTraced tests the pointer first.
cvar_t* cl_shownet;

namespace Net {
namespace {

constexpr int FLOAT_INT_BITS = 13;
// The bias is 4096, so whole numbers from -4096 to 4095 map to 0 to 8191.
constexpr int FLOAT_INT_BIAS = 1 << (FLOAT_INT_BITS - 1);

constexpr int SHOWNET_ALL_DELTAS = 2;

// The range is tested first: converting a NaN or a huge value to an integer is undefined.
bool IsSmallWholeNumber(float value)
{
    return value >= -FLOAT_INT_BIAS && value < FLOAT_INT_BIAS && static_cast<float>(static_cast<int>(value)) == value;
}

} // namespace

bool FieldChanged(const netField_t& field, const void* from, const void* to)
{
    if (field.bits != NET_FIELD_ARRAY) {
        return GetWord(from, field.offset) != GetWord(to, field.offset);
    }
    return std::memcmp(static_cast<const char*>(from) + field.offset, static_cast<const char*>(to) + field.offset,
                       NET_FIELD_ARRAY_WORDS * WORD_SIZE) != 0;
}

int CountChanges(NetcodeTable& fields, const void* from, const void* to)
{
    int covered = 0;
    for (size_t i = 0; i < fields.size(); i++) {
        if (FieldChanged(fields[i], from, to)) {
            // Adds 1 until the counter reaches INT32_MAX, where it stays instead of overflowing.
            fields[i].used += fields[i].used < INT32_MAX;
            covered = static_cast<int>(i) + 1;
        }
    }
    return covered;
}

int ReadFieldCount(msg_t& msg, const NetcodeTable& fields, std::string_view invalidText)
{
    const int count = MSG_ReadByte(msg);
    // Callers walk the first count fields, so a larger count would run past the table.
    if (count < 0 || count > static_cast<int>(fields.size())) {
        Sys::Drop(invalidText);
    }
    return count;
}

void WriteFieldValue(msg_t& msg, const netField_t& field, int32_t word)
{
    if (field.bits != NET_FIELD_FLOAT) {
        MSG_WriteBits(msg, word, field.bits);
    } else if (const float value = std::bit_cast<float>(word); IsSmallWholeNumber(value)) {
        MSG_WriteBits(msg, 0, 1);
        // 5.0f goes out as a 0 bit and 4101 in 13 bits: 14 bits instead of the 33 of a full float.
        MSG_WriteBits(msg, static_cast<int>(value) + FLOAT_INT_BIAS, FLOAT_INT_BITS);
    } else {
        MSG_WriteBits(msg, 1, 1);
        MSG_WriteBits(msg, word, 32);
    }
}

int32_t ReadFieldValue(msg_t& msg, const netField_t& field, bool trace)
{
    const bool isFloat = field.bits == NET_FIELD_FLOAT;
    if (isFloat && MSG_ReadBits(msg, 1)) {
        const int32_t word = MSG_ReadBits(msg, 32);
        if (trace) {
            Log::Notice("%s:%f ", field.name, std::bit_cast<float>(word));
        }
        return word;
    }

    const int32_t number = isFloat ? MSG_ReadBits(msg, FLOAT_INT_BITS) - FLOAT_INT_BIAS : MSG_ReadBits(msg, field.bits);
    if (trace) {
        Log::Notice("%s:%i ", field.name, number);
    }
    // A float comes back as its bit pattern, ready to be stored as a word.
    return isFloat ? std::bit_cast<int32_t>(static_cast<float>(number)) : number;
}

int CompareUsage(const netField_t& a, const netField_t& b)
{
    // Counters of 9 and 4 give -1, so an ascending sort puts the most used field first.
    return (a.used < b.used) - (a.used > b.used);
}

bool IsTraced(DeltaKind kind)
{
    return cl_shownet && (cl_shownet->integer >= SHOWNET_ALL_DELTAS || cl_shownet->integer == static_cast<int>(kind));
}

} // namespace Net
