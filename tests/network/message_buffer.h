// A message with its own storage, and its content as a text of bits for comparing with expectations.

#pragma once

#include "network/coding/message.h"

#include <string>
#include <vector>

// The storage has exactly the stated size, so the address sanitizer sees any access beyond it.
struct MessageBuffer : msg_t {
    explicit MessageBuffer(int size = MAX_MSGLEN) : storage(size, 0xEE) { MSG_Init(*this, storage.data(), size); }

    // As if these bytes had just been received.
    explicit MessageBuffer(std::vector<uint8_t> received) : storage(std::move(received))
    {
        MSG_Init(*this, storage.data(), static_cast<int>(storage.size()));
        cursize = maxsize;
    }

    MessageBuffer(const MessageBuffer&) = delete;

    std::vector<uint8_t> Bytes() const { return {data, data + cursize}; }

    // What has been written, in wire order.
    std::string Bits() const
    {
        std::string bits;
        for (int i = 0; i < bit; i++) {
            bits += (data[i / 8] >> (i % 8) & 1) ? '1' : '0';
        }
        return bits;
    }

    std::vector<uint8_t> storage;
};
