// Secure random bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the buffer from the operating system's generator. Its shape is that of nettle's callback; the context is
// unused.
void mvnettle_random(void* context, size_t length, uint8_t* destination);
