// Language codes.
#include "core/translation/language.h"

#include "core/text/strings.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace Translation {
namespace {

// Splits language codes into language, country and modifier, joins them again in one spelling, and
// scores how well one stands in for another. The constructor normalises the case of language and
// country, so the other methods can compare plain strings. The process's locale variables take a
// looser path, which reads runs of letters and digits and yields a code without a modifier. This
// table is matched exactly against Code, so an entry needs a lower-case language and an upper-case
// country.
constexpr std::pair<std::string_view, std::string_view> ENGLISH_NAMES[] = {
    {"ar", "Arabic"},
    {"be", "Belarusian"},
    {"bg", "Bulgarian"},
    {"ca", "Catalan"},
    {"cs", "Czech"},
    {"da", "Danish"},
    {"de", "German"},
    {"de_AT", "German (Austria)"},
    {"de_CH", "German (Switzerland)"},
    {"de_DE", "German (Germany)"},
    {"el", "Greek"},
    {"en", "English"},
    {"en_GB", "English (United Kingdom)"},
    {"en_US", "English (United States)"},
    {"eo", "Esperanto"},
    {"es", "Spanish"},
    {"es_ES", "Spanish (Spain)"},
    {"es_MX", "Spanish (Mexico)"},
    {"et", "Estonian"},
    {"eu", "Basque"},
    {"fa", "Persian"},
    {"fi", "Finnish"},
    {"fr", "French"},
    {"fr_CA", "French (Canada)"},
    {"fr_FR", "French (France)"},
    {"ga", "Irish"},
    {"gl", "Galician"},
    {"he", "Hebrew"},
    {"hi", "Hindi"},
    {"hr", "Croatian"},
    {"hu", "Hungarian"},
    {"id", "Indonesian"},
    {"it", "Italian"},
    {"ja", "Japanese"},
    {"ja_JP", "Japanese (Japan)"},
    {"ko", "Korean"},
    {"lt", "Lithuanian"},
    {"lv", "Latvian"},
    {"nb", "Norwegian Bokmal"},
    {"nl", "Dutch"},
    {"pl", "Polish"},
    {"pt", "Portuguese"},
    {"pt_BR", "Portuguese (Brazil)"},
    {"pt_PT", "Portuguese (Portugal)"},
    {"ro", "Romanian"},
    {"ru", "Russian"},
    {"sk", "Slovak"},
    {"sl", "Slovenian"},
    {"sr", "Serbian"},
    {"sv", "Swedish"},
    {"th", "Thai"},
    {"tr", "Turkish"},
    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
    {"zh", "Chinese"},
    {"zh_CN", "Chinese (Simplified)"},
    {"zh_TW", "Chinese (Traditional)"},
};

// Cuts the separator and what follows off the text, and returns the latter.
std::string_view CutSuffix(std::string_view& text, char separator)
{
    // Without the separator, find returns npos and both minimums fall back to the text's size: the
    // text stays whole and the suffix is empty. substr throws on a start beyond the end, hence the
    // second minimum.
    const size_t position = std::min(text.find(separator), text.size());
    const std::string_view suffix = text.substr(std::min(position + 1, text.size()));
    text = text.substr(0, position);
    return suffix;
}

constexpr int BEST_CLOSENESS = 2;

// Two absent parts count as equal and give 2, one absent part gives a neutral 1, and two different
// ones give 0.
int Closeness(std::string_view a, std::string_view b)
{
    return a == b ? BEST_CLOSENESS : a.empty() || b.empty() ? 1 : 0;
}

struct Locale {
    std::string language;
    std::string country;
};

// A run of letters and digits, and the one separator after it, whatever that is.
std::string_view TakeRun(std::string_view& text)
{
    const std::string_view run =
        text.substr(0, std::find_if_not(text.begin(), text.end(), Str::IsAlnum) - text.begin());
    // The separator goes too, so that the next call starts on the following run: "en_US.UTF-8"
    // yields "en", then "US".
    text.remove_prefix(std::min(run.size() + 1, text.size()));
    return run;
}

// Of a list of locales, separated by ':', only the first counts.
std::optional<Locale> accumulate_locstring(std::string_view text)
{
    CutSuffix(text, ':');
    Locale locale;
    locale.language = Str::ToLower(TakeRun(text));
    locale.country = Str::ToUpper(TakeRun(text));
    return locale.language.empty() ? std::nullopt : std::optional(locale);
}

Locale LocaleFromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* const value = std::getenv(variable);
        // A variable that is unset, empty or starts with a separator yields no locale, and the
        // next one is tried.
        if (const std::optional<Locale> locale = accumulate_locstring(value ? value : "")) {
            return *locale;
        }
    }
    return {"en", "US"};
}

} // namespace

Language::Language(std::string_view code)
{
    // The order matters, since each cut takes all that follows its separator. "de_DE.UTF-8@euro"
    // loses "euro", then "UTF-8", then "DE"; cutting at '_' first would put all of the rest into
    // the country.
    modifier = CutSuffix(code, '@');
    CutSuffix(code, '.');
    country = Str::ToUpper(CutSuffix(code, '_'));
    language = Str::ToLower(code);
}

std::string Language::Code() const
{
    return language + (country.empty() ? "" : '_' + country) + (modifier.empty() ? "" : '@' + modifier);
}

std::string_view Language::EnglishName() const
{
    const std::string code = Code();
    // No entry has a modifier, so a code with one finds no name.
    for (const auto& [knownCode, name] : ENGLISH_NAMES) {
        if (knownCode == code) {
            return name;
        }
    }
    return "";
}

int Language::Score(const Language& offered) const
{
    if (language != offered.language) {
        return 0;
    }
    // The country's closeness is multiplied by 3, more than the modifier's greatest 2, so the
    // modifier only breaks ties. For de_AT, an offered de_AT scores 1 + 2 * 3 + 2 = 9, de scores 6
    // and de_DE 3.
    return 1 + Closeness(country, offered.country) * (BEST_CLOSENESS + 1) + Closeness(modifier, offered.modifier);
}

std::string LanguageFromEnvironment()
{
    const Locale locale = LocaleFromEnvironment();
    const std::string code = locale.language + (locale.country.empty() ? "" : '_' + locale.country);
    // Two common misspellings of the country.
    return code == "en_UK" ? "en_GB" : code == "ja_JA" ? "ja_JP" : code;
}

} // namespace Translation
