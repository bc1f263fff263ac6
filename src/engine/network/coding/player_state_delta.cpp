// Delta coding of player states by the game module's table: the count of fields covered, then for each of those a bit
// "changed" and the value.

#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/log/log.h"
#include "network/coding/delta.h"
#include "network/coding/field_values.h"

#include <algorithm>
#include <span>

// Set together with the size by MSG_InitNetcodeTables and used by both directions. The table isn't
// const because CountChanges updates each field's usage count in it.
NetcodeTable playerStateFields;
int playerStateSize;

namespace {

using Net::WORD_SIZE;

// The base when the caller has none. Writer and reader must both start from it, or unchanged
// fields would differ.
constexpr OpaquePlayerState NULL_PLAYER_STATE{};

// The value of "cl_shownet" that also names the arrays.
constexpr int SHOWNET_ARRAYS = 4;

// Guards the later GetWord and SetWord calls, which don't check offsets themselves. In a state of
// 400 bytes the last valid offset of a single word is 396; an array must fit with all its words.
bool IsSoundField(const netField_t& field, int stateSize)
{
    const bool isArray = field.bits == NET_FIELD_ARRAY;
    const int size = isArray ? NET_FIELD_ARRAY_WORDS * WORD_SIZE : WORD_SIZE;
    return field.offset >= 0 && field.offset % WORD_SIZE == 0 && field.offset <= stateSize - size &&
           (isArray || (field.bits >= -31 && field.bits <= 32));
}

// The field limit keeps the count within the one byte that carries it. An empty table passes here
// and is caught by RequireTable on use.
bool IsSoundTable(const NetcodeTable& fields, int stateSize)
{
    return stateSize >= MIN_PLAYERSTATE_SIZE && stateSize <= MAX_PLAYERSTATE_SIZE && stateSize % WORD_SIZE == 0 &&
           fields.size() <= Net::MAX_NET_FIELDS &&
           std::all_of(fields.begin(), fields.end(),
                       [=](const netField_t& field) { return IsSoundField(field, stateSize); });
}

void RequireTable()
{
    if (playerStateFields.empty()) {
        Sys::Drop("no netcode table");
    }
}

// A mask of the changed words, then those words.
void WriteArray(msg_t& msg, int offset, const OpaquePlayerState& from, const OpaquePlayerState& to)
{
    // Bit i stands for word i: if words 0 and 3 changed, the mask is 9 and two shorts follow.
    // Words travel as 16 bits and are read back signed, so only values from -32768 to 32767 arrive
    // unchanged.
    int mask = 0;
    for (int i = 0; i < NET_FIELD_ARRAY_WORDS; i++) {
        mask |= (Net::GetWord(&from, offset + i * WORD_SIZE) != Net::GetWord(&to, offset + i * WORD_SIZE)) << i;
    }
    MSG_WriteShort(msg, mask);
    for (int i = 0; i < NET_FIELD_ARRAY_WORDS; i++) {
        if (mask >> i & 1) {
            MSG_WriteShort(msg, Net::GetWord(&to, offset + i * WORD_SIZE));
        }
    }
}

void ReadArray(msg_t& msg, const netField_t& field, OpaquePlayerState& state)
{
    if (cl_shownet && cl_shownet->integer == SHOWNET_ARRAYS) {
        Log::Notice("%s ", field.name);
    }
    // The mask may come back negative when bit 15 is set, which doesn't disturb the bit tests.
    // Past the end it is -1, so each word is then set to -1, and the caller must test
    // MSG_ReadPastEnd.
    const int mask = MSG_ReadShort(msg);
    for (int i = 0; i < NET_FIELD_ARRAY_WORDS; i++) {
        if (mask >> i & 1) {
            Net::SetWord(&state, field.offset + i * WORD_SIZE, MSG_ReadShort(msg));
        }
    }
}

void WriteField(msg_t& msg, const netField_t& field, const OpaquePlayerState& from, const OpaquePlayerState& to)
{
    const bool changed = Net::FieldChanged(field, &from, &to);
    MSG_WriteBits(msg, changed, 1);
    if (!changed) {
        return;
    }
    if (field.bits == NET_FIELD_ARRAY) {
        WriteArray(msg, field.offset, from, to);
    } else {
        Net::WriteFieldValue(msg, field, Net::GetWord(&to, field.offset));
    }
}

void ReadField(msg_t& msg, const netField_t& field, OpaquePlayerState& state, bool trace)
{
    if (!MSG_ReadBits(msg, 1)) {
        return;
    }
    if (field.bits == NET_FIELD_ARRAY) {
        ReadArray(msg, field, state);
    } else {
        Net::SetWord(&state, field.offset, Net::ReadFieldValue(msg, field, trace));
    }
}

} // namespace

void MSG_InitNetcodeTables(NetcodeTable fields, int stateSize)
{
    // Checked before either global is replaced, since the coders below rely on the table without
    // checking it again.
    if (!IsSoundTable(fields, stateSize)) {
        Sys::Drop("bad playerstate netcode table");
    }
    playerStateFields = std::move(fields);
    playerStateSize = stateSize;
}

void MSG_WriteDeltaPlayerstate(msg_t& msg, const OpaquePlayerState* from, const OpaquePlayerState& to)
{
    RequireTable();
    const int startBit = msg.bit;
    const bool trace = Net::IsTraced(Net::DeltaKind::PlayerState);
    if (trace) {
        Log::Notice("W|%3i: playerstate ", msg.cursize);
    }

    const OpaquePlayerState& base = from ? *from : NULL_PLAYER_STATE;
    // Fields after the last changed one cost nothing. If only the fields at index 2 and 5 changed,
    // the count is 6, followed by six "changed" bits, two of them set and followed by values.
    // Equal states take just the count byte.
    const int count = Net::CountChanges(playerStateFields, &base, &to);
    MSG_WriteByte(msg, count);
    for (const netField_t& field : std::span(playerStateFields).first(count)) {
        WriteField(msg, field, base, to);
    }

    if (trace) {
        Log::Notice(" (%i bits)\n", msg.bit - startBit);
    }
}

void MSG_ReadDeltaPlayerstate(msg_t& msg, const OpaquePlayerState* from, OpaquePlayerState& to)
{
    RequireTable();
    const int startBit = msg.bit;
    const bool trace = Net::IsTraced(Net::DeltaKind::PlayerState);
    if (trace) {
        Log::Notice("%3i: playerstate ", msg.readcount);
    }

    // The base is copied first because the loop stores only changed fields; the rest must already
    // hold the base's values. It has to be the same base that the writer compared with.
    to = from ? *from : NULL_PLAYER_STATE;
    // A count beyond the table is dropped inside this call, which keeps the span below within the
    // table.
    const int count = Net::ReadFieldCount(msg, playerStateFields, "invalid playerState field count");
    for (const netField_t& field : std::span(playerStateFields).first(count)) {
        ReadField(msg, field, to, trace);
    }

    if (trace) {
        Log::Notice(" (%i bits)\n", msg.bit - startBit);
    }
}

// Takes indices into the table, not fields. Ascending order by this result puts the most often
// changed fields first.
int qsort_playerstatefields(int a, int b)
{
    return Net::CompareUsage(playerStateFields[a], playerStateFields[b]);
}
