// The record of what downloaded packages changed, as data and as text.
//
// The text holds one entry a line, "<setting|binding> <team> <name> <package> <script|module> <existed|absent>
// <before> <left>", and one line "only-through-packages <setting|binding>" for each file that only packages brought.
// Each field is escaped so that it has neither blanks nor line breaks; an optional one is "-" for nothing, "?" for not
// yet known, or "=" and the text.
#include "app/package_changes.h"

#include "core/text/format.h"

#include <algorithm>
#include <charconv>

namespace PackageChanges {
namespace {

constexpr std::string_view HEADER =
    "# What downloaded packages changed in the player's settings and bindings, and what "
    "the player had before.\n";
constexpr std::string_view ONLY_THROUGH_PACKAGES = "only-through-packages";

struct FileName {
    PlayersFile file;
    std::string_view name;
};
constexpr FileName FILE_NAMES[] = {{PlayersFile::SETTINGS, "setting"}, {PlayersFile::BINDINGS, "binding"}};

struct ChangerName {
    Changer changer;
    std::string_view name;
};
constexpr ChangerName CHANGER_NAMES[] = {{Changer::SCRIPT, "script"}, {Changer::MODULE, "module"}};

constexpr std::string_view NOTHING = "-";
constexpr std::string_view UNKNOWN = "?";
constexpr char PRESENT = '=';
constexpr char ESCAPE = '%';

bool NeedsEscape(unsigned char c)
{
    return c <= ' ' || c == 0x7f || c == ESCAPE;
}

std::string Escape(std::string_view text)
{
    constexpr std::string_view DIGITS = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (NeedsEscape(byte)) {
            escaped += ESCAPE;
            escaped += DIGITS[byte >> 4];
            escaped += DIGITS[byte & 0xf];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != ESCAPE) {
            plain += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        plain += static_cast<char>(value);
        i += 2;
    }
    return plain;
}

std::string OptionalField(const std::optional<std::string>& text)
{
    return text ? PRESENT + Escape(*text) : std::string(NOTHING);
}

// False for a field that is malformed.
bool ParseOptional(std::string_view field, std::optional<std::string>& text)
{
    if (field == NOTHING) {
        text.reset();
        return true;
    }
    if (field.empty() || field[0] != PRESENT) {
        return false;
    }
    text = Unescape(field.substr(1));
    return text.has_value();
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const size_t end = std::min(line.find(' '), line.size());
        fields.push_back(line.substr(0, end));
        line.remove_prefix(std::min(end + 1, line.size()));
    }
    return fields;
}

template <typename Table>
auto FindByName(const Table& table, std::string_view name)
{
    return std::ranges::find_if(table, [&](const auto& row) { return row.name == name; });
}

std::string_view NameOf(PlayersFile file)
{
    return std::ranges::find(FILE_NAMES, file, &FileName::file)->name;
}

std::string_view NameOf(Changer changer)
{
    return std::ranges::find(CHANGER_NAMES, changer, &ChangerName::changer)->name;
}

std::string LeftField(const Entry& entry)
{
    switch (entry.left) {
    case Left::UNKNOWN:
        return std::string(UNKNOWN);
    case Left::NOTHING:
        return std::string(NOTHING);
    case Left::LINE:
        break;
    }
    return PRESENT + Escape(entry.leftLine);
}

bool ParseLeft(std::string_view field, Entry& entry)
{
    if (field == UNKNOWN) {
        entry.left = Left::UNKNOWN;
        return true;
    }
    std::optional<std::string> left;
    if (!ParseOptional(field, left)) {
        return false;
    }
    entry.left = left ? Left::LINE : Left::NOTHING;
    entry.leftLine = left.value_or("");
    return true;
}

constexpr size_t ENTRY_FIELDS = 8;

std::optional<std::pair<Target, Entry>> ParseEntry(const std::vector<std::string_view>& fields)
{
    if (fields.size() != ENTRY_FIELDS) {
        return std::nullopt;
    }
    const auto file = FindByName(FILE_NAMES, fields[0]);
    const auto changer = FindByName(CHANGER_NAMES, fields[4]);
    int team = 0;
    const auto [end, error] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), team);
    const std::optional<std::string> name = Unescape(fields[2]);
    const std::optional<std::string> package = Unescape(fields[3]);
    std::optional<std::string> before;
    const bool beforeParsed = ParseOptional(fields[6], before);
    const bool existed = fields[5] == "existed";
    if (file == std::end(FILE_NAMES) || changer == std::end(CHANGER_NAMES) || error != std::errc() ||
        end != fields[1].data() + fields[1].size() || !name || name->empty() || !package || package->empty() ||
        !beforeParsed || (!existed && fields[5] != "absent")) {
        return std::nullopt;
    }
    Entry entry;
    entry.package = *package;
    entry.changer = changer->changer;
    entry.before = std::move(before);
    entry.fileExisted = existed;
    if (!ParseLeft(fields[7], entry)) {
        return std::nullopt;
    }
    return std::pair(Target{file->file, *name, team}, std::move(entry));
}

} // namespace

size_t Record::BytesOf(const Target& target, const Entry& entry)
{
    return target.name.size() + entry.package.size() + entry.before.value_or("").size() + entry.leftLine.size();
}

bool Record::HasRoom(PlayersFile file, size_t size) const
{
    const auto index = static_cast<size_t>(file);
    return counts[index] < MAX_ENTRIES && bytes[index] + size <= MAX_BYTES;
}

void Record::Erase(std::map<Target, Entry>::iterator entry)
{
    const auto file = static_cast<size_t>(entry->first.file);
    bytes[file] -= BytesOf(entry->first, entry->second);
    counts[file]--;
    entries.erase(entry);
}

bool Record::PackageChanged(const Target& target, std::string_view package, Changer changer,
                            std::optional<std::string> before, bool fileExisted, bool beforePlayersFiles)
{
    if (const auto found = entries.find(target); found != entries.end()) {
        Entry& entry = found->second;
        size_t& fileBytes = bytes[static_cast<size_t>(target.file)];
        fileBytes -= BytesOf(target, entry);
        entry.package = package;
        entry.changer = changer;
        entry.left = Left::UNKNOWN;
        entry.leftLine.clear();
        fileBytes += BytesOf(target, entry);
        return true;
    }
    Entry entry;
    entry.package = package;
    entry.changer = changer;
    entry.before = std::move(before);
    entry.fileExisted = fileExisted;
    entry.provisional = beforePlayersFiles;
    const size_t size = BytesOf(target, entry);
    if (!HasRoom(target.file, size)) {
        return false;
    }
    const auto file = static_cast<size_t>(target.file);
    if (!fileExisted && !HasEntries(target.file) && !othersChangedThisRun[file]) {
        onlyThroughPackages[file] = true;
    }
    entries.emplace(target, std::move(entry));
    bytes[file] += size;
    counts[file]++;
    return true;
}

void Record::OthersChanged(const Target& target, bool readingBack)
{
    const auto found = entries.find(target);
    if (!readingBack) {
        onlyThroughPackages[static_cast<size_t>(target.file)] = false;
        othersChangedThisRun[static_cast<size_t>(target.file)] = true;
    }
    if (found != entries.end() && (!readingBack || found->second.provisional)) {
        Erase(found);
    }
}

void Record::PlayersFileRan(PlayersFile file)
{
    for (auto& [target, entry] : entries) {
        entry.provisional = entry.provisional && target.file != file;
    }
}

void Record::Written(PlayersFile file, const std::function<std::optional<std::string>(const Target&)>& lineOf)
{
    for (auto& [target, entry] : entries) {
        if (target.file != file) {
            continue;
        }
        const std::optional<std::string> line = lineOf(target);
        size_t& fileBytes = bytes[static_cast<size_t>(file)];
        fileBytes -= entry.leftLine.size();
        entry.leftLine.clear();
        // A line that the bound has no room for stays unknown, and is taken for the package's at the next start.
        if (line && fileBytes + line->size() > MAX_BYTES) {
            entry.left = Left::UNKNOWN;
            continue;
        }
        entry.left = line ? Left::LINE : Left::NOTHING;
        entry.leftLine = line.value_or("");
        fileBytes += entry.leftLine.size();
    }
}

std::vector<std::pair<Target, Entry>> Record::Take(const std::function<bool(const Target&, const Entry&)>& which)
{
    std::vector<std::pair<Target, Entry>> taken;
    for (auto entry = entries.begin(); entry != entries.end();) {
        const auto next = std::next(entry);
        if (which(entry->first, entry->second)) {
            taken.emplace_back(entry->first, entry->second);
            Erase(entry);
        }
        entry = next;
    }
    return taken;
}

void Record::ForgetOnlyThroughPackages(PlayersFile file)
{
    onlyThroughPackages[static_cast<size_t>(file)] = false;
}

bool Record::HasEntries(PlayersFile file) const
{
    return std::ranges::any_of(entries, [&](const auto& entry) { return entry.first.file == file; });
}

bool Record::AllEntries(PlayersFile file, const std::function<bool(const Entry&)>& which) const
{
    return std::ranges::all_of(entries,
                               [&](const auto& entry) { return entry.first.file != file || which(entry.second); });
}

std::string Record::Text() const
{
    std::string text(HEADER);
    for (const FileName& file : FILE_NAMES) {
        if (OnlyThroughPackages(file.file)) {
            text += Str::Format("%s %s\n", ONLY_THROUGH_PACKAGES, file.name);
        }
    }
    for (const auto& [target, entry] : entries) {
        text += Str::Format("%s %d %s %s %s %s %s %s\n", NameOf(target.file), target.team, Escape(target.name),
                            Escape(entry.package), NameOf(entry.changer), entry.fileExisted ? "existed" : "absent",
                            OptionalField(entry.before), LeftField(entry));
    }
    return text;
}

Record Record::Parse(std::string_view text)
{
    Record record;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> fields = Fields(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (fields.size() == 2 && fields[0] == ONLY_THROUGH_PACKAGES) {
            if (const auto file = FindByName(FILE_NAMES, fields[1]); file != std::end(FILE_NAMES)) {
                record.onlyThroughPackages[static_cast<size_t>(file->file)] = true;
            }
            continue;
        }
        const auto parsed = ParseEntry(fields);
        if (!parsed || record.entries.contains(parsed->first)) {
            continue;
        }
        const PlayersFile file = parsed->first.file;
        const size_t size = BytesOf(parsed->first, parsed->second);
        if (!record.HasRoom(file, size)) {
            continue;
        }
        record.entries.insert(*parsed);
        record.bytes[static_cast<size_t>(file)] += size;
        record.counts[static_cast<size_t>(file)]++;
    }
    return record;
}

} // namespace PackageChanges
