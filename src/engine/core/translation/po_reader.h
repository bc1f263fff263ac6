// The syntax of ".po" message catalogues. They are downloaded data: any text can be read, and nothing throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Translation {

// Texts are still in the file's character set.
struct PoEntry {
    std::optional<std::string> context;
    std::string id;
    std::vector<std::string> forms; // one, unless the entry has plurals
    bool hasPlurals = false;
    bool fuzzy = false;
};

struct PoError {
    int line;
    std::string_view reason;
};

// A malformed entry is left out and has an error in its place.
struct PoFile {
    std::vector<PoEntry> entries;
    std::vector<PoError> errors;
};

PoFile ReadPoFile(std::string_view text);

} // namespace Translation
