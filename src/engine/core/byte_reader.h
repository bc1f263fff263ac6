// The one way to read bytes that come from a file, a peer or a module: every access checks its range.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Util {

static_assert(std::endian::native == std::endian::little, "records are read as they lie in little-endian files");

using ByteSpan = std::span<const uint8_t>;

inline ByteSpan AsBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteSpan bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The text in a fixed-size field, which need not be terminated.
template <size_t Size>
std::string_view FieldText(const char (&field)[Size])
{
    return {field, static_cast<size_t>(std::find(field, field + Size, '\0') - field)};
}

// Thrown by a read outside the bytes. A loader catches it once and reports it in its own words.
struct OutOfBounds : std::exception {
    const char* what() const noexcept override { return "read outside the data"; }
};

// Offsets and counts are signed and 64 bits wide so that any 32-bit field can be passed as it is. Records are copied
// out, so they need no alignment.
class ByteReader {
public:
    explicit ByteReader(ByteSpan bytes) : bytes(bytes) {}
    explicit ByteReader(std::string_view text) : bytes(AsBytes(text)) {}

    int64_t Size() const { return static_cast<int64_t>(bytes.size()); }

    template <typename T = uint8_t>
    bool Contains(int64_t offset, int64_t count) const
    {
        return offset >= 0 && count >= 0 && offset <= Size() && count <= (Size() - offset) / int64_t{sizeof(T)};
    }

    ByteSpan Bytes(int64_t offset, int64_t count) const { return Range<uint8_t>(offset, count); }

    // A reader whose offsets count from `offset`.
    ByteReader From(int64_t offset) const { return ByteReader(Bytes(offset, offset < 0 ? 0 : Size() - offset)); }

    template <typename T>
    T At(int64_t offset) const
    {
        T record;
        std::memcpy(&record, Range<T>(offset, 1).data(), sizeof(T));
        return record;
    }

    // Allocates only once the range is known to be there.
    template <typename T>
    std::vector<T> Array(int64_t offset, int64_t count) const
    {
        const ByteSpan source = Range<T>(offset, count);
        std::vector<T> records(static_cast<size_t>(count));
        std::copy(source.begin(), source.end(), reinterpret_cast<uint8_t*>(records.data()));
        return records;
    }

    // The terminated text that starts at `offset`.
    std::string_view Text(int64_t offset) const
    {
        const std::string_view rest = AsText(From(offset).bytes);
        return AsText(Bytes(offset, static_cast<int64_t>(std::min(rest.find('\0'), rest.size() + 1))));
    }

    // Reading in sequence.

    int64_t Position() const { return position; }
    int64_t Remaining() const { return Size() - position; }
    bool AtEnd() const { return Remaining() == 0; }
    void Skip(int64_t count) { ReadBytes(count); }

    void Seek(int64_t offset)
    {
        Range<uint8_t>(offset, 0);
        position = offset;
    }

    ByteSpan ReadBytes(int64_t count)
    {
        const ByteSpan result = Bytes(position, count);
        position += count;
        return result;
    }

    template <typename T>
    T Read()
    {
        const T record = At<T>(position);
        position += int64_t{sizeof(T)};
        return record;
    }

    template <typename T>
    std::vector<T> ReadArray(int64_t count)
    {
        std::vector<T> records = Array<T>(position, count);
        position += count * int64_t{sizeof(T)};
        return records;
    }

private:
    template <typename T>
    ByteSpan Range(int64_t offset, int64_t count) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Contains<T>(offset, count)) {
            throw OutOfBounds();
        }
        return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(count) * sizeof(T));
    }

    ByteSpan bytes;
    int64_t position = 0;
};

} // namespace Util
