// The translations of one language, in UTF-8.
#pragma once

#include "core/translation/plural_rule.h"
#include "core/translation/po_reader.h"

#include <map>

namespace Translation {

class Dictionary {
public:
    Dictionary() = default;

    // Converts from the character set that the header entry names, and leaves fuzzy entries out.
    explicit Dictionary(std::vector<PoEntry> entries);

    // Null when there is no such entry. An empty context differs from none. The translation itself may be empty.
    const std::string* Find(std::optional<std::string> context, std::string_view id) const;
    const std::string* FindPlural(std::string_view singular, uint64_t n) const;

private:
    using Key = std::pair<std::optional<std::string>, std::string>;

    std::map<Key, std::vector<std::string>> formsByKey;
    PluralRule pluralRule;
};

} // namespace Translation
