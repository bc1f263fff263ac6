// The files that the content writer makes.
#pragma once

#include <map>
#include <span>
#include <string>
#include <type_traits>

namespace Content {

// Contents by path within a package.
using Files = std::map<std::string, std::string>;

// Appends records as they lie in memory.
template <typename Record>
void AppendRecords(std::string& file, std::span<const Record> records)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    file.append(reinterpret_cast<const char*>(records.data()), records.size_bytes());
}

template <typename Record>
void AppendRecord(std::string& file, const Record& record)
{
    AppendRecords(file, std::span(&record, 1));
}

} // namespace Content
