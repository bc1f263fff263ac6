// The files that the content writer makes.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <type_traits>

namespace Content {

// Contents by path within a package.
using Files = std::map<std::string, std::string>;

// The offset of what is appended next.
inline int32_t EndOf(const std::string& file)
{
    return static_cast<int32_t>(file.size());
}

// Appends records as they lie in memory, and returns their offset.
template <typename Record>
int32_t AppendRecords(std::string& file, std::span<Record> records)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    const int32_t offset = EndOf(file);
    file.append(reinterpret_cast<const char*>(records.data()), records.size_bytes());
    return offset;
}

template <typename Record>
int32_t AppendRecord(std::string& file, const Record& record)
{
    return AppendRecords(file, std::span<const Record>(&record, 1));
}

// Writes the header into the room left for it, now that its offsets are known.
template <typename Header>
std::string WithHeader(std::string file, const Header& header)
{
    file.replace(0, sizeof(header), reinterpret_cast<const char*>(&header), sizeof(header));
    return file;
}

} // namespace Content
