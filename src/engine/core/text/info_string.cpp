// Info strings.
#include "core/text/info_string.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"

#include <optional>

namespace {

// Reads and edits text made of backslash-separated keys and values. `TakePair` cuts one pair off
// the front of a view, and lookup, removal, setting and printing loop on it until the view is
// empty. Edits build on the raw pieces, so pairs that are not touched keep their exact bytes. The
// two map conversions split on the separator or join pairs directly instead.
constexpr char SEPARATOR = '\\';
constexpr std::string_view BACKSLASH_NOTICE = "Can't use keys or values with a \\\n";

// The fields are views into the text being walked, so a pair must not be used after that text has
// changed.
struct InfoPair {
    std::string_view raw; // with its leading backslash
    std::string_view key;
    std::optional<std::string_view> value; // none when the string ends after the key
};

// From "\a\1\b" the first call takes raw "\a\1", key "a" and value "1"; the second takes "\b", key
// "b" and no value. The leading backslash may be absent. For a text that is not empty, `raw` holds
// at least one byte, so the callers' loops end.
InfoPair TakePair(std::string_view& rest)
{
    const size_t keyStart = rest.starts_with(SEPARATOR) ? 1 : 0;
    const size_t keyEnd = std::min(rest.find(SEPARATOR, keyStart), rest.size());
    InfoPair pair{rest.substr(0, rest.find(SEPARATOR, keyEnd + 1)), rest.substr(keyStart, keyEnd - keyStart), {}};
    if (keyEnd < rest.size()) {
        pair.value = pair.raw.substr(keyEnd + 1);
    }
    rest.remove_prefix(pair.raw.size());
    return pair;
}

// The limits count a terminator, so callers refuse a size equal to the limit: 1023 characters fit
// in 1024.
size_t SizeLimit(bool big)
{
    return big ? BIG_INFO_STRING : MAX_INFO_STRING;
}

bool MayBeStored(std::string_view key, std::string_view value)
{
    constexpr std::pair<char, std::string_view> FORBIDDEN[] = {
        {SEPARATOR, BACKSLASH_NOTICE},
        {';', "Can't use keys or values with a semicolon\n"},
        {'"', "Can't use keys or values with a \"\n"},
    };
    for (const auto& [byte, notice] : FORBIDDEN) {
        if (key.find(byte) != std::string_view::npos || value.find(byte) != std::string_view::npos) {
            Log::Notice(notice);
            return false;
        }
    }
    return true;
}

std::string FormatPair(std::string_view key, std::string_view value)
{
    return Str::Format("\\%s\\%s", key, value);
}

} // namespace

std::string Info_ValueForKey(std::string_view s, std::string_view key)
{
    if (s.size() >= BIG_INFO_STRING) {
        Sys::Drop("Info_ValueForKey: oversize infostring [%s] [%s]", s, key);
    }
    while (!s.empty()) {
        // A last key without a value is passed over, so an empty result may mean a missing key, a
        // missing value or an empty one.
        if (const InfoPair pair = TakePair(s); pair.value && Str::IsIEqual(pair.key, key)) {
            return std::string(*pair.value);
        }
    }
    return "";
}

void Info_RemoveKey(std::string& s, std::string_view key, bool big)
{
    if (s.size() >= SizeLimit(big)) {
        Sys::Drop("Info_RemoveKey: oversize infostring [%s] [%s]", s, key);
    }
    // The pairs are views into `s`, so the remaining text is gathered apart and replaces `s` only
    // after the loop. A last key without a value stays, even if its name matches.
    std::string kept;
    for (std::string_view rest = s; !rest.empty();) {
        if (const InfoPair pair = TakePair(rest); !pair.value || !Str::IsIEqual(pair.key, key)) {
            kept += pair.raw;
        }
    }
    s = std::move(kept);
}

bool Info_SetValueForKey(std::string& s, std::string_view key, std::string_view value, bool big)
{
    if (s.size() >= SizeLimit(big)) {
        Sys::Drop("Info_SetValueForKey: oversize infostring [%s] [%s] [%s]", s, key, value);
    }
    if (!MayBeStored(key, value)) {
        return false;
    }
    // Built before the removal, because `key` and `value` may be views into `s`, which the removal
    // rewrites.
    const std::string newPair = value.empty() ? "" : FormatPair(key, value);
    Info_RemoveKey(s, key, big);
    if (newPair.empty()) {
        return true;
    }

    // A last key without a value would swallow the new key, and a peer could so hide a pair that we set.
    for (std::string_view rest = s; !rest.empty();) {
        // Only the last piece can lack a value, so cutting its size off the end removes exactly
        // that piece. `rest` is empty by then, and the loop ends.
        if (const InfoPair pair = TakePair(rest); !pair.value) {
            s.resize(s.size() - pair.raw.size());
        }
    }
    if (s.size() + newPair.size() >= SizeLimit(big)) {
        Log::Notice("Info string length exceeded\n");
        return false;
    }
    s += newPair;
    return true;
}

void Info_Print(std::string_view s)
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    // A lone backslash holds no pair; without this test it would print as an empty key with a
    // missing value.
    while (!s.empty() && s != "\\") {
        const InfoPair pair = TakePair(s);
        log.Notice("%-20s", pair.key);
        if (pair.value) {
            log.Notice("%s\n", *pair.value);
        } else {
            log.Notice("MISSING VALUE\n");
        }
    }
}

InfoMap InfoStringToMap(std::string_view s)
{
    InfoMap map;
    if (s.empty()) {
        return map;
    }
    // The first character is dropped as the leading backslash, so "\a\1" splits into "a" and "1".
    // The empty text has to return earlier, since `substr(1)` would throw on it.
    const std::vector<std::string_view> fields = Str::Split(s.substr(1), SEPARATOR);
    for (size_t i = 0; i < fields.size(); i += 2) {
        if (!fields[i].empty()) {
            // A repeated key keeps its last value here, while `Info_ValueForKey` returns the
            // first. A last key without a value maps to the empty text.
            map[std::string(fields[i])] = i + 1 < fields.size() ? fields[i + 1] : "";
        }
    }
    return map;
}

// Pairs come out in the map's sorted order, not in that of an earlier info string. A pair holding
// a backslash is left out with a notice, and one with an empty value silently.
std::string InfoMapToString(const InfoMap& map)
{
    std::string s;
    for (const auto& [key, value] : map) {
        if (key.find(SEPARATOR) != std::string::npos || value.find(SEPARATOR) != std::string::npos) {
            Log::Notice(BACKSLASH_NOTICE);
        } else if (!value.empty()) {
            s += FormatPair(key, value);
        }
    }
    return s;
}
