// What the entity and player-state coders share: a state seen as 32-bit words, and how one word travels.

#pragma once

#include "network/coding/message.h"
#include "network/records/net_field.h"

#include <cstring>

namespace Net {

constexpr int WORD_SIZE = sizeof(int32_t);

// The count of fields that a delta covers travels as one byte.
constexpr int MAX_NET_FIELDS = 255;

inline int32_t GetWord(const void* state, int offset)
{
    int32_t word;
    std::memcpy(&word, static_cast<const char*>(state) + offset, WORD_SIZE);
    return word;
}

inline void SetWord(void* state, int offset, int32_t word)
{
    std::memcpy(static_cast<char*>(state) + offset, &word, WORD_SIZE);
}

// Compares bit patterns, so 0.0 and -0.0 differ.
bool FieldChanged(const netField_t& field, const void* from, const void* to);

// Counts each change in the field's `used`. Returns how many fields the delta must cover: up to the last changed one.
int CountChanges(NetcodeTable& fields, const void* from, const void* to);

// Reads that count; drops with the text when it is missing or beyond the table.
int ReadFieldCount(msg_t& msg, const NetcodeTable& fields, std::string_view invalidText);

// An integer in its width; a float in 13 bits when it is a small whole number, else in 32.
void WriteFieldValue(msg_t& msg, const netField_t& field, int32_t word);
int32_t ReadFieldValue(msg_t& msg, const netField_t& field, bool trace);

// Negative when a was changed more often than b.
int CompareUsage(const netField_t& a, const netField_t& b);

// Whether "cl_shownet" asks for all deltas, or for this kind only.
enum class DeltaKind { Entity = -1, PlayerState = -2 };
bool IsTraced(DeltaKind kind);

} // namespace Net
