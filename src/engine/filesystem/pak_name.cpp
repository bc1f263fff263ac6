// Package file names and the order of versions.

#include "filesystem/pak_name.h"

#include "core/text/format.h"
#include "core/text/strings.h"

#include <algorithm>
#include <charconv>

namespace FS {
namespace {

// Splits and builds package file names and puts version strings in order. ParsePakName takes off
// the extension and cuts the rest at underscores; MakePakName joins the same parts again, but with
// a zip extension even if they came from a directory package. VersionCmp alternates between runs
// of other characters, ranked by Weight, and runs of digits, taken by TakeNumber. No state is kept
// between calls.
constexpr size_t CHECKSUM_DIGITS = 8;

// Leaves the text alone when the suffix does not match, so ParsePakName can try one extension
// after another on it.
bool RemoveSuffix(std::string_view& text, std::string_view suffix)
{
    if (!text.ends_with(suffix)) {
        return false;
    }
    text.remove_suffix(suffix.size());
    return true;
}

std::optional<uint32_t> ParseChecksum(std::string_view text)
{
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    // The parser stops at the first character that is not a hex digit, so the end is compared too.
    // Eight hex digits cannot overflow 32 bits.
    if (text.size() != CHECKSUM_DIGITS || std::from_chars(text.data(), end, value, 16).ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The rank of a version's next character: '~', then the end or a digit, then letters, then all others.
int Weight(std::string_view version)
{
    constexpr int AFTER_LETTERS = 256;
    if (version.empty() || Str::IsDigit(version.front())) {
        return 0;
    }
    const auto c = static_cast<signed char>(version.front());
    if (c == '~') {
        return -1;
    }
    // A byte above 127 is negative here, and the addition brings it to 128 or more, still after
    // 'z' (122). '+' becomes 299.
    return Str::IsAlpha(c) ? c : c + AFTER_LETTERS;
}

// Removes the leading run of digits and returns it without its leading zeros.
std::string_view TakeNumber(std::string_view& version)
{
    // A run of zeros only becomes empty, the same as no digits at all, so "1.0" and "1." compare
    // equal.
    version.remove_prefix(std::min(version.find_first_not_of('0'), version.size()));
    const std::string_view digits = version.substr(0, version.find_first_not_of("0123456789"));
    version.remove_prefix(digits.size());
    return digits;
}

} // namespace

bool ParsePakName(std::string_view text, std::string& name, std::string& version, std::optional<uint32_t>& checksum)
{
    version.clear();
    checksum.reset();
    if (RemoveSuffix(text, LEGACY_PAK_ZIP_EXT) || RemoveSuffix(text, LEGACY_PAK_DIR_EXT)) {
        name = text;
        return true;
    }
    if (!RemoveSuffix(text, PAK_ZIP_EXT) && !RemoveSuffix(text, PAK_DIR_EXT)) {
        return false;
    }

    // In a sub-directory, the first character of the file's own name cannot end the package name.
    const size_t slash = text.rfind('/');
    const size_t nameEnd = text.find('_', slash == text.npos ? 0 : slash + 2);
    if (nameEnd == text.npos) {
        return false;
    }
    name = text.substr(0, nameEnd);
    text.remove_prefix(nameEnd + 1);

    // "base_1.0_0000abcd.hpk" gives "base", "1.0" and 0xabcd. A further underscore would fall into
    // the checksum and make the whole name invalid.
    const size_t versionEnd = text.find('_');
    version = text.substr(0, versionEnd);
    if (versionEnd == text.npos) {
        return true;
    }
    checksum = ParseChecksum(text.substr(versionEnd + 1));
    return checksum.has_value();
}

std::string MakePakName(std::string_view name, std::string_view version, std::optional<uint32_t> checksum)
{
    if (version.empty()) {
        return Str::Format("%s%s", name, LEGACY_PAK_ZIP_EXT);
    }
    if (checksum) {
        // The padding to eight digits is what ParseChecksum insists on when the name is read back.
        return Str::Format("%s_%s_%08x%s", name, version, *checksum, PAK_ZIP_EXT);
    }
    return Str::Format("%s_%s%s", name, version, PAK_ZIP_EXT);
}

int VersionCmp(std::string_view a, std::string_view b)
{
    while (!a.empty() || !b.empty()) {
        // Going on takes equal weights that are not 0, and an empty side weighs 0, so neither side
        // is empty when a character is removed. "1.0~rc1" sorts before "1.0" because '~' (-1)
        // meets the end (0).
        for (; Weight(a) != 0 || Weight(b) != 0; a.remove_prefix(1), b.remove_prefix(1)) {
            if (const int order = Weight(a) - Weight(b)) {
                return order;
            }
        }

        const std::string_view numberA = TakeNumber(a);
        const std::string_view numberB = TakeNumber(b);
        // Without leading zeros the longer number is the larger, and equal lengths compare as
        // text. So "10" follows "9", and no number is too long to compare.
        if (numberA.size() != numberB.size()) {
            return numberA.size() < numberB.size() ? -1 : 1;
        }
        if (const int order = numberA.compare(numberB)) {
            return order;
        }
    }
    return 0;
}

} // namespace FS
