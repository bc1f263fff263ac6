// The framing in which a message crosses the socket. Each datagram is
//
//     FramePrefix | DatagramHeader | descriptor block | more-flag (1 byte) | data
//
// and its descriptors travel as ancillary data of the same sendmsg. The block has one entry per descriptor (a tag
// byte, 4 reserved bytes, then the field of that tag), an end byte, and zeros up to a multiple of 16.
#pragma once

#include <cstddef>
#include <cstdint>

namespace IPC {

struct FramePrefix {
    uint64_t payloadLength; // the bytes after the prefix
    uint64_t descriptorCount;
};
static_assert(sizeof(FramePrefix) == 16);

struct DatagramHeader {
    uint32_t magic;
    uint32_t blockSize;
    uint64_t reserved;
};
static_assert(sizeof(DatagramHeader) == 16);

constexpr uint32_t DATAGRAM_MAGIC = 0xD3C0DE01;

constexpr size_t BLOCK_RESERVED_BYTES = 4;
constexpr uint8_t BLOCK_END_TAG = 0xFF;
constexpr size_t BLOCK_ALIGNMENT = 16;

constexpr size_t MAX_DATAGRAM_DESCRIPTORS = 8;
constexpr size_t MAX_SENT_DATA = 4096;
constexpr size_t MAX_RECEIVED_BODY = 131320; // block, more-flag and data together
constexpr size_t MAX_RECEIVED_DATAGRAM = sizeof(FramePrefix) + sizeof(DatagramHeader) + MAX_RECEIVED_BODY;

// A message has no limit on the wire; this one keeps a module from exhausting the engine's memory.
constexpr size_t MAX_RECEIVED_MESSAGE = 256 << 20;

} // namespace IPC
