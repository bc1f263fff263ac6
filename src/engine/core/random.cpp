// Secure random bytes.
#include "core/random.h"

#include <cstdlib>

void mvnettle_random(void*, size_t length, uint8_t* destination)
{
    // arc4random_buf returns no status, so there is no failure to handle.
    arc4random_buf(destination, length);
}
