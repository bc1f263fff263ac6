// Finding the next byte that means something to a reader of command text, so that the bytes between are taken as one
// run: sixteen at a time, then byte by byte within the block that holds one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Cmd::Scan {

// What a byte may mean to one of the readers; any other byte is always itself.
enum Role : uint8_t {
    BLANK = 1 << 0, // tab, line feed, carriage return and space, the only white space
    SLASH = 1 << 1, // may start a comment
    QUOTE = 1 << 2,
    BACKSLASH = 1 << 3,
    DOLLAR = 1 << 4, // may start a cvar reference
    SEMICOLON = 1 << 5,
    LINE_FEED = 1 << 6,
};

constexpr uint8_t RoleOf(unsigned char c)
{
    switch (c) {
    case '\t':
    case '\r':
    case ' ':
        return BLANK;
    case '\n':
        return BLANK | LINE_FEED;
    case '/':
        return SLASH;
    case '"':
        return QUOTE;
    case '\\':
        return BACKSLASH;
    case '$':
        return DOLLAR;
    case ';':
        return SEMICOLON;
    default:
        return 0;
    }
}

inline constexpr std::array<uint8_t, 256> ROLES = [] {
    std::array<uint8_t, 256> roles{};
    for (size_t c = 0; c < roles.size(); c++) {
        roles[c] = RoleOf(static_cast<unsigned char>(c));
    }
    return roles;
}();

constexpr size_t CountBytes(uint8_t roles)
{
    size_t count = 0;
    for (const uint8_t role : ROLES) {
        count += (role & roles) != 0;
    }
    return count;
}

// The bytes that have one of the roles.
template <uint8_t roles>
inline constexpr auto BYTES = [] {
    std::array<unsigned char, CountBytes(roles)> bytes{};
    size_t count = 0;
    for (size_t c = 0; c < ROLES.size(); c++) {
        if (ROLES[c] & roles) {
            bytes[count++] = static_cast<unsigned char>(c);
        }
    }
    return bytes;
}();

using Block = unsigned char __attribute__((vector_size(16)));

template <uint8_t roles>
bool BlockHasAny(const char* text)
{
    Block block;
    std::memcpy(&block, text, sizeof(block));
    constexpr auto& bytes = BYTES<roles>;
    auto hits = block == bytes[0];
    for (size_t i = 1; i < bytes.size(); i++) {
        hits |= block == bytes[i];
    }
    uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

// The position of the first byte at or after `from` that has one of `roles`, or the text's size when none has.
template <uint8_t roles>
size_t Find(std::string_view text, size_t from)
{
    const size_t size = text.size();
    while (from + sizeof(Block) <= size && !BlockHasAny<roles>(text.data() + from)) {
        from += sizeof(Block);
    }
    while (from < size && !(ROLES[static_cast<unsigned char>(text[from])] & roles)) {
        from++;
    }
    return from < size ? from : size;
}

constexpr bool Has(char c, uint8_t roles)
{
    return (ROLES[static_cast<unsigned char>(c)] & roles) != 0;
}

// Appends the text with a backslash in front of each byte that has one of `roles`. Always inlined: out of line, it
// would cost a call for every cvar value that an expansion escapes.
template <uint8_t roles>
[[gnu::always_inline]] inline void AppendBackslashed(std::string& output, std::string_view text)
{
    for (size_t from = 0; from < text.size();) {
        const size_t stop = Find<roles>(text, from);
        output.append(text.substr(from, stop - from));
        if (stop == text.size()) {
            break;
        }
        output += '\\';
        output += text[stop];
        from = stop + 1;
    }
}

} // namespace Cmd::Scan
