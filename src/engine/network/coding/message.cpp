// Message buffers: bit fields in both modes, and the typed fields built on them.

#include "network/coding/message.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/info_string.h"
#include "network/coding/fixed_code.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

namespace {

static_assert(std::endian::native == std::endian::little, "words are copied to and from the wire as they are");

// A write needs this many free bytes, which is more than the largest field takes.
constexpr int WRITE_RESERVE = 32;

// A field in Huffman mode is its lowest (bits % 8) bits as they are, then the code of each remaining byte. That is at
// most 44 bits, so it fits in one 64-bit word at any position within a byte.
using BitWindow = uint64_t;

constexpr BitWindow LowBits(int count)
{
    return (BitWindow{1} << count) - 1;
}

bool IsValidWidth(int bits)
{
    return bits != 0 && bits >= -31 && bits <= 32;
}

int RawByteCount(int bits)
{
    if (bits != 8 && bits != 16 && bits != 32) {
        Sys::Drop("can't read %d bits", bits);
    }
    return bits / 8;
}

int FreeBytes(const msg_t& msg)
{
    return msg.maxsize - std::max(msg.cursize, msg.bit / 8);
}

void AppendRaw(msg_t& msg, const void* bytes, int count)
{
    std::memcpy(msg.data + msg.cursize, bytes, count);
    msg.cursize += count;
    msg.bit += count * 8;
}

void WriteCoded(msg_t& msg, uint32_t value, int bits)
{
    uint8_t* out = msg.data + msg.bit / 8;
    const int usedBits = msg.bit % 8;
    const int plainBits = bits % 8;

    BitWindow window = (usedBits ? *out & LowBits(usedBits) : 0) | (value & LowBits(plainBits)) << usedBits;
    int length = usedBits + plainBits;
    const FixedCode& fixed = GetFixedCode();
    for (int done = plainBits; done < bits; done += 8) {
        const HuffmanCode code = fixed.encode[static_cast<uint8_t>(value >> done)];
        window |= BitWindow{code.bits} << length;
        length += code.length;
    }

    // The byte for the next bit is sent even when it holds none yet, so it is written too.
    for (int i = 0; i <= length / 8; i++) {
        out[i] = static_cast<uint8_t>(window >> (i * 8));
    }
    msg.bit += length - usedBits;
    msg.cursize = msg.bit / 8 + 1;
}

// Runs of bytes are coded a word at a time. Both functions return how many bytes they have done, and leave the rest,
// with everything that can go wrong, to the functions for single fields.
constexpr int CODES_PER_WINDOW = 5;
static_assert(7 + CODES_PER_WINDOW * FixedCode::MAX_LENGTH < 8 * sizeof(BitWindow));

int WriteCodedRun(msg_t& msg, const uint8_t* bytes, int count)
{
    const int lastStart = msg.maxsize - WRITE_RESERVE - static_cast<int>(sizeof(BitWindow));
    if (count < CODES_PER_WINDOW || std::max(msg.cursize, msg.bit / 8) > lastStart) {
        return 0;
    }

    const FixedCode& fixed = GetFixedCode();
    uint8_t* const data = msg.data;
    int start = msg.bit / 8;
    unsigned length = msg.bit % 8;
    BitWindow window = length ? data[start] & LowBits(length) : 0;
    int done = 0;
    while (count - done >= CODES_PER_WINDOW && start <= lastStart) {
        for (int i = 0; i < CODES_PER_WINDOW; i++) {
            const HuffmanCode code = fixed.encode[bytes[done++]];
            window |= BitWindow{code.bits} << length;
            length += code.length;
        }
        std::memcpy(data + start, &window, sizeof(window));
        start += length / 8;
        window >>= length / 8 * 8;
        length %= 8;
    }
    msg.bit = start * 8 + length;
    msg.cursize = start + 1;
    msg.uncompressedBits += done * 8;
    return done;
}

int ReadCodedRun(msg_t& msg, uint8_t* bytes, int count)
{
    const FixedCode& fixed = GetFixedCode();
    int done = 0;
    while (count - done >= CODES_PER_WINDOW && msg.cursize - msg.bit / 8 >= static_cast<int>(sizeof(BitWindow))) {
        int bit = msg.bit;
        BitWindow window;
        std::memcpy(&window, msg.data + bit / 8, sizeof(window));
        window >>= bit % 8;
        for (int i = 0; i < CODES_PER_WINDOW; i++) {
            const FixedCode::Decoded decoded = fixed.decode[window & LowBits(FixedCode::MAX_LENGTH)];
            if (decoded.symbol == HUFF_NYT) {
                return done;
            }
            bytes[done + i] = static_cast<uint8_t>(decoded.symbol);
            window >>= decoded.length;
            bit += decoded.length;
        }
        done += CODES_PER_WINDOW;
        msg.bit = bit;
        msg.readcount = bit / 8 + 1;
    }
    return done;
}

// Both readers give nothing for a field that is not wholly inside the message.
std::optional<uint32_t> ReadRaw(msg_t& msg, int bits)
{
    const int count = RawByteCount(bits);
    msg.readcount += count;
    msg.bit += bits;
    if (MSG_ReadPastEnd(msg)) {
        return std::nullopt;
    }
    uint32_t value = 0;
    std::memcpy(&value, msg.data + msg.readcount - count, count);
    return value;
}

// The bits from the cursor on, with zeros for those past the end.
BitWindow PeekBits(const msg_t& msg)
{
    const int start = msg.bit / 8;
    const int available = msg.cursize - start;
    BitWindow window = 0;
    if (available >= static_cast<int>(sizeof(window))) {
        std::memcpy(&window, msg.data + start, sizeof(window));
    } else if (available > 0) {
        std::memcpy(&window, msg.data + start, available);
    }
    return window >> (msg.bit % 8);
}

std::optional<uint32_t> ReadCoded(msg_t& msg, int bits)
{
    const BitWindow window = PeekBits(msg);
    int length = bits % 8;
    uint32_t value = window & LowBits(length);
    bool corrupt = false;
    const FixedCode& fixed = GetFixedCode();
    for (int done = length; done < bits; done += 8) {
        const FixedCode::Decoded decoded = fixed.decode[window >> length & LowBits(FixedCode::MAX_LENGTH)];
        corrupt |= decoded.symbol == HUFF_NYT;
        value |= uint32_t{decoded.symbol} << done;
        length += decoded.length;
    }

    // Nothing after a corrupt code can be trusted, so it ends the message.
    const int endBit = msg.cursize * 8;
    msg.bit = (corrupt ? std::max(msg.bit, endBit) : msg.bit) + length;
    msg.readcount = msg.bit / 8 + 1;
    return msg.bit <= endBit ? std::optional(value) : std::nullopt;
}

int32_t ReadWhole(msg_t& msg, int bits)
{
    const int32_t value = MSG_ReadBits(msg, bits);
    return MSG_ReadPastEnd(msg) ? -1 : value;
}

void WriteText(msg_t& msg, std::string_view text, size_t limit, std::string_view tooLongNotice)
{
    text = text.substr(0, text.find('\0'));
    if (text.size() >= limit) {
        Log::Notice(tooLongNotice);
    } else {
        MSG_WriteData(msg, text.data(), static_cast<int>(text.size()));
    }
    MSG_WriteByte(msg, 0);
}

// otherTerminator ends the text as a 0 byte does.
const char* ReadText(msg_t& msg, std::span<char> buffer, int otherTerminator = 0)
{
    size_t length = 0;
    for (;;) {
        const msg_t before = msg;
        const int byte = MSG_ReadByte(msg);
        if (byte <= 0 || byte == otherTerminator) {
            break;
        }
        // A text that just fits has its terminator consumed above. The rest of a longer one stays unread.
        if (length == buffer.size() - 1) {
            msg = before;
            break;
        }
        buffer[length++] = static_cast<char>(byte);
    }
    buffer[length] = '\0';
    return buffer.data();
}

} // namespace

void MSG_Init(msg_t& msg, uint8_t* data, int length)
{
    // The first message pays for building the code, during start-up rather than in the middle of a game.
    GetFixedCode();
    msg = {};
    msg.data = data;
    msg.maxsize = length;
}

void MSG_InitOOB(msg_t& msg, uint8_t* data, int length)
{
    MSG_Init(msg, data, length);
    msg.oob = true;
}

void MSG_Copy(msg_t& dst, uint8_t* data, int length, const msg_t& src)
{
    if (length < src.cursize) {
        Sys::Drop("MSG_Copy: can't copy %d into a smaller %d msg_t buffer", src.cursize, length);
    }
    std::copy_n(src.data, src.cursize, data);
    dst = src;
    dst.data = data;
    dst.maxsize = std::min(dst.maxsize, length);
}

void MSG_BeginReading(msg_t& msg)
{
    msg.readcount = 0;
    msg.bit = 0;
    msg.oob = false;
}

void MSG_BeginReadingOOB(msg_t& msg)
{
    MSG_BeginReading(msg);
    msg.oob = true;
}

void MSG_WriteBits(msg_t& msg, int32_t value, int bits)
{
    msg.uncompressedBits += bits;
    if (FreeBytes(msg) < WRITE_RESERVE) {
        msg.overflowed = true;
        return;
    }
    if (!IsValidWidth(bits)) {
        Sys::Drop("MSG_WriteBits: bad bits %i", bits);
    }

    if (msg.oob) {
        AppendRaw(msg, &value, RawByteCount(std::abs(bits)));
    } else {
        WriteCoded(msg, value, std::abs(bits));
    }
}

int32_t MSG_ReadBits(msg_t& msg, int bits)
{
    if (!IsValidWidth(bits)) {
        Sys::Drop("can't read %d bits", bits);
    }
    const int width = std::abs(bits);
    const std::optional<uint32_t> value = msg.oob ? ReadRaw(msg, width) : ReadCoded(msg, width);
    if (!value) {
        return -1;
    }
    const int signShift = bits < 0 ? 32 - width : 0;
    return static_cast<int32_t>(*value << signShift) >> signShift;
}

void MSG_WriteDelta(msg_t& msg, int32_t oldValue, int32_t newValue, int bits)
{
    MSG_WriteBits(msg, oldValue != newValue, 1);
    if (oldValue != newValue) {
        MSG_WriteBits(msg, newValue, bits);
    }
}

int32_t MSG_ReadDelta(msg_t& msg, int32_t oldValue, int bits)
{
    return MSG_ReadBits(msg, 1) ? MSG_ReadBits(msg, bits) : oldValue;
}

void MSG_WriteByte(msg_t& msg, int value)
{
    MSG_WriteBits(msg, value, 8);
}

void MSG_WriteShort(msg_t& msg, int value)
{
    MSG_WriteBits(msg, value, 16);
}

void MSG_WriteLong(msg_t& msg, int32_t value)
{
    MSG_WriteBits(msg, value, 32);
}

void MSG_WriteData(msg_t& msg, const void* data, int length)
{
    // Every channel packet copies its payload this way.
    if (msg.oob && length > 0 && FreeBytes(msg) - WRITE_RESERVE >= length) {
        msg.uncompressedBits += length * 8;
        AppendRaw(msg, data, length);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = msg.oob ? 0 : WriteCodedRun(msg, bytes, length); i < length; i++) {
        MSG_WriteByte(msg, bytes[i]);
    }
}

int MSG_ReadByte(msg_t& msg)
{
    return ReadWhole(msg, 8);
}

int MSG_ReadShort(msg_t& msg)
{
    return ReadWhole(msg, -16);
}

int32_t MSG_ReadLong(msg_t& msg)
{
    return ReadWhole(msg, 32);
}

void MSG_ReadData(msg_t& msg, void* data, int length)
{
    auto* bytes = static_cast<uint8_t*>(data);
    for (int i = msg.oob ? 0 : ReadCodedRun(msg, bytes, length); i < length; i++) {
        bytes[i] = static_cast<uint8_t>(MSG_ReadByte(msg));
    }
}

void MSG_WriteString(msg_t& msg, std::string_view text)
{
    WriteText(msg, text, MAX_STRING_CHARS, "MSG_WriteString: MAX_STRING_CHARS exceeded\n");
}

void MSG_WriteString(msg_t& msg, const char* text)
{
    MSG_WriteString(msg, std::string_view(text ? text : ""));
}

void MSG_WriteBigString(msg_t& msg, std::string_view text)
{
    WriteText(msg, text, BIG_INFO_STRING, "MSG_WriteBigString: BIG_INFO_STRING exceeded\n");
}

void MSG_WriteBigString(msg_t& msg, const char* text)
{
    MSG_WriteBigString(msg, std::string_view(text ? text : ""));
}

const char* MSG_ReadString(msg_t& msg)
{
    static char buffer[MAX_STRING_CHARS];
    return ReadText(msg, buffer);
}

const char* MSG_ReadBigString(msg_t& msg)
{
    static char buffer[BIG_INFO_STRING];
    return ReadText(msg, buffer);
}

const char* MSG_ReadStringLine(msg_t& msg)
{
    static char buffer[MAX_STRING_CHARS];
    return ReadText(msg, buffer, '\n');
}
