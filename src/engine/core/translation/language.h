// Language codes, "ll[_CC][.charset][@modifier]", and how well one serves for another.
#pragma once

#include <string>
#include <string_view>

namespace Translation {

struct Language {
    explicit Language(std::string_view code);

    // Without the character set.
    std::string Code() const;

    // Empty for an unknown code.
    std::string_view EnglishName() const;

    // 0 for another language; otherwise the closer the country, and then the modifier, the higher.
    int Score(const Language& offered) const;

    std::string language;
    std::string country;
    std::string modifier;
};

// The code, "ll" or "ll_CC", that the process's locale variables ask for.
std::string LanguageFromEnvironment();

} // namespace Translation
