// Message buffers and the fields that are written to and read from them. Main thread only.
//
// In raw mode (oob) values are whole little-endian bytes. In Huffman mode they are bit fields packed from the lowest
// bit up, with each whole byte of a field replaced by its fixed Huffman code.
//
// Nothing here fails on the spot. A write without room sets overflowed and is lost; a read past the end gives -1 and
// leaves readcount above cursize. Callers test for either after a run of fields.

#pragma once

#include <cstdint>
#include <string_view>

// The size of the buffers in which messages to and from peers are built.
constexpr int MAX_MSGLEN = 32768;

struct msg_t {
    bool overflowed;
    bool oob;
    uint8_t* data; // owned by the caller
    int32_t maxsize;
    int32_t cursize;          // in Huffman mode it includes the byte that will hold the next bit
    int32_t uncompressedBits; // the sum of the widths passed to MSG_WriteBits
    int32_t readcount;        // in bytes
    int32_t bit;              // the cursor for both writing and reading
};

void MSG_Init(msg_t& msg, uint8_t* data, int length);
void MSG_InitOOB(msg_t& msg, uint8_t* data, int length);

// Makes dst a copy of src that uses the given array; drops when the content does not fit.
void MSG_Copy(msg_t& dst, uint8_t* data, int length, const msg_t& src);

// Rewind for reading, in Huffman mode and in raw mode.
void MSG_BeginReading(msg_t& msg);
void MSG_BeginReadingOOB(msg_t& msg);

// Switches to Huffman mode at the current position, as after a channel header.
inline void MSG_Bitstream(msg_t& msg)
{
    msg.oob = false;
}

inline bool MSG_ReadPastEnd(const msg_t& msg)
{
    return msg.readcount > msg.cursize;
}

// bits is 1 to 32, or -1 to -31 for a value that the reader sign-extends. Raw mode allows 8, 16 and 32 only.
void MSG_WriteBits(msg_t& msg, int32_t value, int bits);
int32_t MSG_ReadBits(msg_t& msg, int bits);

// One bit that tells whether the value changed, then the new value if it did.
void MSG_WriteDelta(msg_t& msg, int32_t oldValue, int32_t newValue, int bits);
int32_t MSG_ReadDelta(msg_t& msg, int32_t oldValue, int bits);

void MSG_WriteByte(msg_t& msg, int value);
void MSG_WriteShort(msg_t& msg, int value);
void MSG_WriteLong(msg_t& msg, int32_t value);
void MSG_WriteData(msg_t& msg, const void* data, int length);

int MSG_ReadByte(msg_t& msg);  // unsigned
int MSG_ReadShort(msg_t& msg); // signed
int32_t MSG_ReadLong(msg_t& msg);
void MSG_ReadData(msg_t& msg, void* data, int length);

// A text longer than 1023 bytes (8191 for a big one) is logged and written as empty; so is null, silently.
void MSG_WriteString(msg_t& msg, std::string_view text);
void MSG_WriteString(msg_t& msg, const char* text);
void MSG_WriteBigString(msg_t& msg, std::string_view text);
void MSG_WriteBigString(msg_t& msg, const char* text);

// Each reader returns its own static buffer, which its next call overwrites.
const char* MSG_ReadString(msg_t& msg);
const char* MSG_ReadBigString(msg_t& msg);
const char* MSG_ReadStringLine(msg_t& msg); // also ends at a line feed
