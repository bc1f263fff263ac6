// How values become the bytes and descriptors of a message, and back. There is no padding and no alignment.
//
// Numbers, enums and plain records (GLM vectors and std::array among them) travel as their memory image. For a type
// that needs more, specialise Util::SerializeTraits beside the messages that carry it.
#pragma once

#include "vm/ipc/byte_buffer.h"
#include "vm/ipc/descriptor.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

static_assert(std::endian::native == std::endian::little, "messages are little-endian memory images");

namespace Util {

// Gives `static void Write(Writer&, const T&)` and `static T Read(Reader&)`.
template <typename T>
struct SerializeTraits;

// A message being built. The descriptors in it stay their owners', who must keep them open until it is sent.
class Writer {
public:
    void WriteData(const void* bytes, size_t count) { data.Append(bytes, count); }
    void WriteHandle(const IPC::FileDesc& desc) { handles.push_back(desc); }

    // Writes a length or count as 32 bits; drops when it needs more.
    void WriteSize(size_t size);

    // T names the encoding; `value` may be anything that its traits accept (a string view for a string).
    template <typename T, typename Value>
    void Write(const Value& value)
    {
        SerializeTraits<T>::Write(*this, value);
    }

    // Starts a new message in the same storage.
    void Clear();

    // Valid until the writer changes.
    std::span<const char> GetData() const { return {data.Data(), data.Size()}; }
    const std::vector<IPC::FileDesc>& GetHandles() const { return handles; }

private:
    ByteBuffer data;
    std::vector<IPC::FileDesc> handles;
};

// A received message. Every read is checked and drops at the end of the message. The reader closes the descriptors
// that were not read out of it.
class Reader {
public:
    Reader() = default;
    Reader(Reader&& other) noexcept
        : data(std::move(other.data)), handles(std::move(other.handles)),
          dataPosition(std::exchange(other.dataPosition, 0)), handlePosition(std::exchange(other.handlePosition, 0))
    {
    }
    Reader& operator=(Reader&& other) noexcept;
    ~Reader()
    {
        if (HandlesLeft() != 0) {
            CloseUnreadHandles();
        }
    }

    void AppendData(std::span<const char> bytes) { data.Append(bytes.data(), bytes.size()); }
    void AppendHandle(const IPC::FileDesc& desc) { handles.push_back(desc); } // takes the descriptor over

    // Makes room for a new message in the same storage.
    void Clear();

    // The next `count` bytes, valid until the reader changes.
    std::span<const char> ReadInline(size_t count)
    {
        if (count > BytesLeft()) {
            DropUnexpectedEnd();
        }
        const std::span<const char> bytes(data.Data() + dataPosition, count);
        dataPosition += count;
        return bytes;
    }
    void ReadData(void* bytes, size_t count)
    {
        if (count != 0) {
            std::memcpy(bytes, ReadInline(count).data(), count);
        }
    }

    // The caller owns the descriptor from here on.
    IPC::FileDesc ReadHandle();

    // Reads the count of a vector whose elements take `elementSize` bytes in memory. Drops when their storage would
    // exceed 32 bits, or when the rest of the message is too short to hold that many.
    size_t ReadCount(size_t elementSize);

    template <typename T>
    T Read()
    {
        return SerializeTraits<T>::Read(*this);
    }

    // Reads one value into each member, in order. The tuple may be one of references (std::tie).
    template <typename Tuple>
    void FillTuple(Tuple&& tuple)
    {
        std::apply([this]<typename... T>(T&... members) { ((members = this->template Read<T>()), ...); }, tuple);
    }

    // Drops when bytes or descriptors are left.
    void CheckEndRead() const;

    size_t BytesLeft() const { return data.Size() - dataPosition; }
    size_t HandlesLeft() const { return handles.size() - handlePosition; }

private:
    [[noreturn]] static void DropUnexpectedEnd();
    void CloseUnreadHandles();

    ByteBuffer data;
    std::vector<IPC::FileDesc> handles;
    size_t dataPosition = 0;
    size_t handlePosition = 0;
};

// A plain record arrives with whatever bytes the sender chose: its bool and enum members may hold any value, and its
// texts may lack their terminator. The sender must leave no secrets in its padding.
template <typename T>
struct SerializeTraits {
    static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_array_v<T>,
                  "this type needs a specialisation of Util::SerializeTraits");

    static constexpr bool IS_MEMORY_IMAGE = true;

    static void Write(Writer& writer, const T& value) { writer.WriteData(&value, sizeof(T)); }
    static T Read(Reader& reader)
    {
        T value;
        reader.ReadData(&value, sizeof(T));
        return value;
    }
};

template <typename T>
concept MemoryImage = SerializeTraits<T>::IS_MEMORY_IMAGE;

template <>
struct SerializeTraits<bool> {
    static void Write(Writer& writer, bool value) { writer.Write<uint8_t>(static_cast<uint8_t>(value)); }
    static bool Read(Reader& reader) { return (reader.Read<uint8_t>() & 1) != 0; }
};

template <>
struct SerializeTraits<std::string> {
    static void Write(Writer& writer, std::string_view value);
    static std::string Read(Reader& reader);
};

template <>
struct SerializeTraits<IPC::FileDesc> {
    static void Write(Writer& writer, const IPC::FileDesc& value) { writer.WriteHandle(value); }
    static IPC::FileDesc Read(Reader& reader) { return reader.ReadHandle(); }
};

// A count, then the elements.
template <typename T>
struct SerializeTraits<std::vector<T>> {
    template <typename Range>
    static void Write(Writer& writer, const Range& elements)
    {
        writer.WriteSize(std::size(elements));
        if constexpr (MemoryImage<T>) {
            const std::span<const T> images(elements);
            writer.WriteData(images.data(), images.size_bytes());
        } else {
            for (const auto& element : elements) {
                writer.Write<T>(element);
            }
        }
    }

    // Storage is only ever taken for elements that have arrived, whatever the count claims.
    static std::vector<T> Read(Reader& reader)
    {
        const size_t count = reader.ReadCount(sizeof(T));
        std::vector<T> elements;
        if constexpr (MemoryImage<T>) {
            const std::span<const char> images = reader.ReadInline(count * sizeof(T));
            if (count != 0) {
                elements.resize(count);
                std::memcpy(static_cast<void*>(elements.data()), images.data(), images.size());
            }
        } else {
            for (size_t i = 0; i < count; ++i) {
                elements.push_back(reader.Read<T>());
            }
        }
        return elements;
    }
};

// The elements without a count. An array of memory images is one itself.
template <typename T, size_t Count>
requires(!MemoryImage<T>) struct SerializeTraits<std::array<T, Count>> {
    static void Write(Writer& writer, const std::array<T, Count>& elements)
    {
        for (const T& element : elements) {
            writer.Write<T>(element);
        }
    }
    static std::array<T, Count> Read(Reader& reader)
    {
        std::array<T, Count> elements;
        for (T& element : elements) {
            element = reader.Read<T>();
        }
        return elements;
    }
};

// A flag, then the value when the flag is set.
template <typename T>
struct SerializeTraits<std::optional<T>> {
    static void Write(Writer& writer, const std::optional<T>& value)
    {
        writer.Write<bool>(value.has_value());
        if (value) {
            writer.Write<T>(*value);
        }
    }
    static std::optional<T> Read(Reader& reader)
    {
        return reader.Read<bool>() ? std::optional<T>(reader.Read<T>()) : std::nullopt;
    }
};

template <typename First, typename Second>
struct SerializeTraits<std::pair<First, Second>> {
    static void Write(Writer& writer, const std::pair<First, Second>& value)
    {
        writer.Write<First>(value.first);
        writer.Write<Second>(value.second);
    }
    static std::pair<First, Second> Read(Reader& reader)
    {
        return {reader.Read<First>(), reader.Read<Second>()}; // braces fix the order of evaluation
    }
};

template <typename... T>
struct SerializeTraits<std::tuple<T...>> {
    // Takes any tuple that starts with values for T..., so a list of arguments can be written without a copy.
    template <typename Tuple>
    static void Write(Writer& writer, const Tuple& values)
    {
        WriteMembers(writer, values, std::index_sequence_for<T...>());
    }
    static std::tuple<T...> Read([[maybe_unused]] Reader& reader) { return std::tuple<T...>{reader.Read<T>()...}; }

private:
    template <typename Tuple, size_t... Index>
    static void WriteMembers([[maybe_unused]] Writer& writer, [[maybe_unused]] const Tuple& values,
                             std::index_sequence<Index...>)
    {
        (writer.Write<T>(std::get<Index>(values)), ...);
    }
};

// The traits of a record that travels member by member:
//     template <> struct Util::SerializeTraits<Key> : Util::SerializeMembers<Key, &Key::kind, &Key::id> {};
template <typename Record, auto... Members>
struct SerializeMembers {
    static void Write(Writer& writer, const Record& record)
    {
        (writer.Write<std::remove_cvref_t<decltype(record.*Members)>>(record.*Members), ...);
    }
    static Record Read(Reader& reader)
    {
        Record record{};
        reader.FillTuple(std::tie(record.*Members...));
        return record;
    }
};

} // namespace Util
