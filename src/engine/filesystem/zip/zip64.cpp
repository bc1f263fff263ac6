// Makes Zip64 entries readable with minizip 1.1.

#include "filesystem/zip/zip64.h"

#include "core/byte_reader.h"

namespace FS {
namespace {

constexpr std::string_view RECORD_SIGNATURE = "PK\1\2";
constexpr size_t RECORD_SIZE = 46; // the name and the extra fields follow
constexpr int NAME_LENGTH_OFFSET = 28;
constexpr int EXTRA_LENGTH_OFFSET = 30;

constexpr uint16_t ZIP64_EXTRA_ID = 1;
constexpr uint32_t MARKER = 0xFFFFFFFF;

// The uncompressed size, the compressed size and the local header's offset: the order of the extra field, which holds
// a value only for those that are marked.
constexpr int WIDE_FIELD_OFFSETS[] = {24, 20, 42};

// Throws Util::OutOfBounds when there is none.
Util::ByteSpan FindZip64Values(Util::ByteReader extraFields)
{
    for (;;) {
        const auto id = extraFields.Read<uint16_t>();
        const Util::ByteSpan values = extraFields.ReadBytes(extraFields.Read<uint16_t>());
        if (id == ZIP64_EXTRA_ID) {
            return values;
        }
    }
}

bool Narrow(std::string& record, Util::ByteReader values)
{
    for (const int field : WIDE_FIELD_OFFSETS) {
        if (Util::ByteReader(record).At<uint32_t>(field) == MARKER) {
            const auto value = values.Read<uint64_t>();
            if (value >= MARKER) {
                return false;
            }
            std::memcpy(&record[field], &value, sizeof(uint32_t));
        }
    }
    return true;
}

} // namespace

void NarrowZip64Record(ZipStream& stream, uint64_t offset)
{
    stream.SetOverlay(0, {});
    std::string record = stream.ReadAt(offset, RECORD_SIZE);
    if (record.size() != RECORD_SIZE || !record.starts_with(RECORD_SIGNATURE)) {
        return;
    }
    const Util::ByteReader fields(record);
    const auto isMarked = [&](int field) { return fields.At<uint32_t>(field) == MARKER; };
    if (std::none_of(std::begin(WIDE_FIELD_OFFSETS), std::end(WIDE_FIELD_OFFSETS), isMarked)) {
        return;
    }

    const std::string extraFields = stream.ReadAt(offset + RECORD_SIZE + fields.At<uint16_t>(NAME_LENGTH_OFFSET),
                                                  fields.At<uint16_t>(EXTRA_LENGTH_OFFSET));
    try {
        if (Narrow(record, Util::ByteReader(FindZip64Values(Util::ByteReader(extraFields))))) {
            stream.SetOverlay(offset, std::move(record));
        }
    } catch (const Util::OutOfBounds&) {
        // The markers stay, and the entry fails its size or header check.
    }
}

} // namespace FS
