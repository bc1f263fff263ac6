// The rule by which a catalogue picks a plural form: a C expression over the unsigned number `n`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Translation {

class PluralRule {
public:
    PluralRule() = default;

    // Reads the value of a "Plural-Forms" header: "nplurals=2; plural=n != 1;".
    explicit PluralRule(std::string_view header);

    // Form 0 when there is no rule, when it is malformed, divides by zero or names a form that it does not have.
    size_t Form(uint64_t n) const;

private:
    int formCount = 0;
    std::string expression;
};

} // namespace Translation
