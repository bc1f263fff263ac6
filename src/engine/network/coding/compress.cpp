// Adaptive Huffman compression. A body is the text's length in 16 big-endian bits, then one code for each byte. A byte
// that is new to the tree goes as the code of the NYT leaf and its own bits, highest first.

#include "network/coding/compress.h"

#include "network/coding/huffman_tree.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr size_t LENGTH_BYTES = 2;
constexpr size_t MAX_TEXT_LENGTH = 0xFFFF;

// The byte that will take the next bit is always present, as the format counts it.
class BodyWriter {
public:
    explicit BodyWriter(size_t textLength) : bytes{uint8_t(textLength >> 8), uint8_t(textLength), 0} {}

    void Put(bool bit)
    {
        bytes.back() |= bit << usedBits;
        if (++usedBits == 8) {
            bytes.push_back(0);
            usedBits = 0;
        }
    }

    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
    int usedBits = 0;
};

// Gives zeros past the end, and remembers that it did.
class BodyReader {
public:
    explicit BodyReader(std::span<const uint8_t> codes) : codes(codes) {}

    bool Get()
    {
        const size_t bit = position++;
        return !RanOut() && (codes[bit / 8] >> (bit % 8) & 1);
    }

    bool RanOut() const { return position > codes.size() * 8; }

private:
    std::span<const uint8_t> codes;
    size_t position = 0;
};

void Huff_transmit(const huff_t& tree, uint8_t byte, BodyWriter& out)
{
    const bool known = tree.HasLeaf(byte);
    const HuffmanCode code = tree.CodeOf(known ? byte : HUFF_NYT);
    for (int i = 0; i < code.length; i++) {
        out.Put(code.bits >> i & 1);
    }
    if (!known) {
        for (int i = 7; i >= 0; i--) {
            out.Put(byte >> i & 1);
        }
    }
}

uint8_t Huff_receive(const huff_t& tree, BodyReader& in)
{
    const node_t* node = &tree.Root();
    while (node->symbol == HUFF_INTERNAL_NODE) {
        node = in.Get() ? node->right : node->left;
    }
    if (node->symbol != HUFF_NYT) {
        return node->symbol;
    }
    uint8_t byte = 0;
    for (int i = 0; i < 8; i++) {
        byte = byte << 1 | in.Get();
    }
    return byte;
}

std::vector<uint8_t> Decode(std::span<const uint8_t> body, size_t maxLength)
{
    if (body.size() < LENGTH_BYTES) {
        return {0};
    }
    const size_t length = std::min<size_t>(body[0] << 8 | body[1], maxLength);

    huff_t tree;
    BodyReader in(body.subspan(LENGTH_BYTES));
    std::vector<uint8_t> text;
    while (text.size() < length && !in.RanOut()) {
        const uint8_t byte = Huff_receive(tree, in);
        text.push_back(in.RanOut() ? 0 : byte);
        tree.Huff_addRef(byte);
    }
    return text;
}

void ReplaceFrom(msg_t& msg, int offset, const std::vector<uint8_t>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), msg.data + offset);
    msg.cursize = offset + static_cast<int>(bytes.size());
}

} // namespace

void Huff_Compress(msg_t& msg, int offset)
{
    if (msg.cursize <= offset) {
        return;
    }
    const std::span<const uint8_t> text(msg.data + offset, msg.data + msg.cursize);

    huff_t tree;
    BodyWriter body(text.size());
    for (const uint8_t byte : text) {
        Huff_transmit(tree, byte, body);
        tree.Huff_addRef(byte);
    }

    if (text.size() > MAX_TEXT_LENGTH || body.Bytes().size() > static_cast<size_t>(msg.maxsize - offset)) {
        msg.overflowed = true;
        return;
    }
    ReplaceFrom(msg, offset, body.Bytes());
}

void Huff_Decompress(msg_t& msg, int offset)
{
    if (msg.cursize > offset) {
        ReplaceFrom(msg, offset, Decode({msg.data + offset, msg.data + msg.cursize}, msg.maxsize - offset));
    }
}
