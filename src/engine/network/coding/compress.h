// Adaptive Huffman compression of the text of a "connect" request.

#pragma once

#include "network/coding/message.h"

// Replaces the bytes from offset on by their compressed form, which may be longer. When that does not fit, the message
// is left as it was and marked overflowed.
void Huff_Compress(msg_t& msg, int offset);

// The reverse. A body that ends early gives the bytes decoded so far and a 0 byte.
void Huff_Decompress(msg_t& msg, int offset);
