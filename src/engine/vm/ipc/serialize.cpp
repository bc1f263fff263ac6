// The checked reads and writes beneath every encoding.
#include "vm/ipc/serialize.h"

#include "core/error.h"

#include <limits>

namespace Util {
namespace {

constexpr size_t MAX_SIZE = std::numeric_limits<uint32_t>::max();

[[noreturn]] void DropSizeOutOfRange()
{
    Sys::Drop("IPC: Size out of range in message");
}

} // namespace

void Writer::WriteSize(size_t size)
{
    // Sizes travel as 32 bits, so the cast below would silently shorten a larger one.
    if (size > MAX_SIZE) {
        DropSizeOutOfRange();
    }
    Write<uint32_t>(static_cast<uint32_t>(size));
}

void Writer::Clear()
{
    data.Clear();
    // Only forgets the descriptors: a FileDesc does not own its handle, so whoever passed it in
    // still has to close it.
    handles.clear();
}

// Closes the descriptors that were not read out of this one.
Reader& Reader::operator=(Reader&& other) noexcept
{
    if (this != &other) {
        // Closes this reader's leftovers and zeroes both positions, so the swaps below hand the
        // other reader an empty list at position 0 and its own Clear closes nothing that moved
        // here.
        Clear();
        data = std::move(other.data);
        handles.swap(other.handles);
        std::swap(dataPosition, other.dataPosition);
        std::swap(handlePosition, other.handlePosition);
        other.Clear();
    }
    return *this;
}

void Reader::CloseUnreadHandles()
{
    while (HandlesLeft() != 0) {
        // The temporary owner closes the descriptor at the end of each pass; moving the position
        // on first keeps it from being closed twice.
        const IPC::Handle unread(handles[handlePosition++].handle);
    }
}

void Reader::Clear()
{
    CloseUnreadHandles();
    data.Clear();
    handles.clear();
    dataPosition = 0;
    handlePosition = 0;
}

void Reader::DropUnexpectedEnd()
{
    Sys::Drop("IPC: Unexpected end of message");
}

IPC::FileDesc Reader::ReadHandle()
{
    if (HandlesLeft() == 0) {
        Sys::Drop("Reader: Unexpected end of message");
    }
    // From here on the descriptor counts as read, so this reader will not close it and the caller
    // must.
    return handles[handlePosition++];
}

size_t Reader::ReadCount(size_t elementSize)
{
    const size_t count = Read<uint32_t>();
    // Keeps count times elementSize within 32 bits: for elements of 8 bytes the largest count let
    // through is 536870911.
    if (count > MAX_SIZE / elementSize) {
        DropSizeOutOfRange();
    }
    // Every element takes at least one byte or one descriptor.
    if (count > BytesLeft() + HandlesLeft()) {
        DropUnexpectedEnd();
    }
    return count;
}

void Reader::CheckEndRead() const
{
    if (BytesLeft() != 0) {
        Sys::Drop("Reader: Unread bytes at end of message");
    }
    if (HandlesLeft() != 0) {
        Sys::Drop("Reader: Unread handles at end of message");
    }
}

void SerializeTraits<std::string>::Write(Writer& writer, std::string_view value)
{
    // The length goes first and no terminator follows, so a text may contain zero bytes.
    writer.WriteSize(value.size());
    writer.WriteData(value.data(), value.size());
}

std::string SerializeTraits<std::string>::Read(Reader& reader)
{
    const std::span<const char> bytes = reader.ReadInline(reader.Read<uint32_t>());
    return {bytes.begin(), bytes.end()};
}

} // namespace Util
