// Turns a catalogue's entries into a dictionary.
#include "core/translation/dictionary.h"

#include "core/text/strings.h"
#include "core/text/utf8.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace Translation {
namespace {

// A character set that the system does not know is taken for UTF-8.
class Utf8Converter {
public:
    // `iconv_open` reports failure with the same value as `NONE`, so an unknown character set ends
    // up like UTF-8 or an empty name: the text passes through unchanged.
    explicit Utf8Converter(const std::string& charset)
        : descriptor(charset.empty() || Str::IsIEqual(charset, "UTF-8") ? NONE : iconv_open("UTF-8", charset.c_str()))
    {
    }
    // A copy would close the same descriptor a second time.
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;

    ~Utf8Converter()
    {
        if (descriptor != NONE) {
            iconv_close(descriptor);
        }
    }

    // Takes its own copy of the text, because `iconv` wants a pointer to writable input.
    std::string operator()(std::string text) const
    {
        if (descriptor == NONE) {
            return text;
        }
        std::string result;
        char* input = text.data();
        for (size_t inputLeft = text.size(); inputLeft > 0;) {
            char buffer[256];
            char* output = buffer;
            size_t outputLeft = sizeof(buffer);
            // E2BIG only means that the buffer is full; the next round goes on with an empty one.
            // Other errors mean a byte sequence that is malformed or cut short.
            const bool invalid =
                iconv(descriptor, &input, &inputLeft, &output, &outputLeft) == size_t(-1) && errno != E2BIG;
            // The part converted before an error is kept, so this comes before the replacement
            // character.
            result.append(buffer, output);
            if (invalid && inputLeft > 0) {
                result += Str::UNICODE_REPLACEMENT_CHAR_UTF8;
                // `iconv` stops at the offending byte without consuming it. Skipping it here lets
                // the loop move on and end.
                input++;
                inputLeft--;
            }
        }
        return result;
    }

private:
    static inline const iconv_t NONE = reinterpret_cast<iconv_t>(-1);

    iconv_t descriptor;
};

// What follows `label` in the header, up to one of the terminators.
std::string_view HeaderValue(std::string_view header, std::string_view label, std::string_view terminators)
{
    // A missing label gives an empty value, and a missing terminator the whole rest. With
    // "charset=ISO-8859-1\n" the label "charset=" gives "ISO-8859-1". The result is a view into
    // `header`.
    const size_t position = header.find(label);
    const std::string_view rest = position == std::string_view::npos ? "" : header.substr(position + label.size());
    return rest.substr(0, rest.find_first_of(terminators));
}

// An empty id with a context is an ordinary entry.
bool IsHeader(const PoEntry& entry)
{
    return !entry.context && entry.id.empty();
}

} // namespace

Dictionary::Dictionary(std::vector<PoEntry> entries)
{
    const auto headerEntry = std::find_if(entries.begin(), entries.end(), IsHeader);
    // A copy of the text, which the views from `HeaderValue` point into. An entry must have at
    // least one form, here as in `Find`.
    const std::string header = headerEntry == entries.end() ? "" : headerEntry->forms.front();
    pluralRule = PluralRule(HeaderValue(header, "Plural-Forms:", "\n"));

    // The character set stands in the header itself, so the header is read raw, before any
    // conversion. The "/" among the terminators keeps a suffix after the name away from
    // `iconv_open`.
    const Utf8Converter toUtf8(std::string(HeaderValue(header, "charset=", " \t\r\n;/")));
    for (PoEntry& entry : entries) {
        // A fuzzy entry is left out, so looking it up finds nothing. A header marked fuzzy has
        // still been read above.
        if (entry.fuzzy || IsHeader(entry)) {
            continue;
        }
        // `transform` takes its function by value, and the converter cannot be copied, so it goes
        // in by reference.
        std::transform(entry.forms.begin(), entry.forms.end(), entry.forms.begin(), std::cref(toUtf8));
        Key key(entry.context ? std::optional(toUtf8(*entry.context)) : std::nullopt, toUtf8(entry.id));
        // When two entries have the same context and id, the later one replaces the forms of the
        // earlier.
        formsByKey[std::move(key)] = std::move(entry.forms);
    }
}

// Null when there is no entry. Otherwise the pointer leads into the dictionary's own map and lasts
// no longer than that entry.
const std::string* Dictionary::Find(std::optional<std::string> context, std::string_view id) const
{
    const auto found = formsByKey.find(Key(std::move(context), id));
    return found == formsByKey.end() ? nullptr : &found->second.front();
}

const std::string* Dictionary::FindPlural(std::string_view singular, uint64_t n) const
{
    // Static, so that a pointer to it outlives the call. Null tells the caller that there is no
    // entry; a pointer to this empty text, that the entry lacks the form the rule chose.
    static const std::string missingForm;
    // Only entries without a context are searched for plurals.
    const auto found = formsByKey.find(Key(std::nullopt, singular));
    if (found == formsByKey.end()) {
        return nullptr;
    }
    const size_t form = pluralRule.Form(n);
    return form < found->second.size() ? &found->second[form] : &missingForm;
}

} // namespace Translation
