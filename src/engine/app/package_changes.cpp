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

// Keeps a map of entries by target and, beside it, a tally for each package of how many entries
// and bytes it holds of each file, and turns the entries into lines of text and back. Changes
// enter through PackageChanged, which asks HasRoom first, and leave through OthersChanged and
// Take, which both go through Erase. The tally must match the map, so whatever alters a counted
// entry's size takes it out with Tally, changes it and counts it in again. Unsettle goes before a
// write of a file and Written after it. Text writes only the entries and the marks; Parse builds
// the tallies anew from them.
constexpr std::string_view HEADER =
    "# What downloaded packages changed in the player's settings and bindings, and what "
    "the player had before.\n";
constexpr std::string_view ONLY_THROUGH_PACKAGES = "only-through-packages";

struct FileName {
    PlayersFile file;
    std::string_view name;
};
// Each enumerator needs a row, since NameOf dereferences what it finds without a check. The names
// are also what Parse looks for: a renamed one makes the lines already written with the old name
// unreadable.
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

// Takes an unsigned char because bytes from 0x80 up would be negative in a signed char and count
// as blanks; as it is, they pass unescaped. The escape character is itself escaped, or a plain
// "%20" in a name would be read back as a blank.
bool NeedsEscape(unsigned char c)
{
    return c <= ' ' || c == 0x7f || c == ESCAPE;
}

// Each escaped byte becomes '%' and two hex digits, the high half first: "a b%" becomes
// "a%20b%25".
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

// The reverse of Escape; nothing when an escape is cut short or is not two hex digits.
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
        // Two digits must follow: in "%2", 0 + 2 reaches the size of 2 and the text is refused,
        // while "%20" passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        // from_chars may stop early without an error, as after the 4 of "%4g", so the end is
        // compared too.
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        plain += static_cast<char>(value);
        i += 2;
    }
    return plain;
}

// The leading '=' keeps an empty text ("=") apart from nothing ("-"), and a text that is itself
// "-" is written as "=-".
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
    // A bad escape leaves `text` empty, which here means malformed and not "nothing"; only the
    // returned bool tells the two apart.
    text = Unescape(field.substr(1));
    return text.has_value();
}

// The views point into `line`, whose characters must outlive them. Two blanks in a row give an
// empty field between them, so the fields after it move along and the count no longer fits; a
// blank at the end adds no field.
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

// Gives the table's end for an unknown name, which callers must check before using the row.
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
    // Unknown is handled first because ParseOptional refuses "?"; that refusal is also what makes
    // a "?" in the <before> field malformed.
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
    // Must come before the fields are indexed, which goes up to fields[7].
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
    // All checks come before the table rows and optionals are dereferenced below. The comparison
    // of `end` refuses a team such as "2x", where from_chars reads the 2 and reports no error.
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

// What an entry costs its room, counted unescaped. The line counts once, as the larger of the one
// left and the one to come: with 40 bytes left in the file and a new line of 25, it costs 40 until
// the file is written.
size_t Record::BytesOf(const Target& target, const Entry& entry)
{
    return target.name.size() + entry.package.size() + entry.before.value_or("").size() +
           std::max(entry.lineBytes, entry.leftLine.size());
}

// Only reads the tallies, so a refused change leaves nothing to undo. `current` must be counted in
// the same package's room, as its share is subtracted from there.
bool Record::HasRoom(const Target& target, const Entry& entry, const Entry* current) const
{
    const auto file = static_cast<size_t>(target.file);
    const auto room = rooms.find(entry.package);
    // A package without a room needs a free one, and its first entry must fit by itself.
    if (room == rooms.end()) {
        return rooms.size() < MAX_ROOMS && BytesOf(target, entry) <= ROOM_BYTES;
    }
    // Replacing an entry works in a full room: 1024 - 1 = 1023 is below the bound of 1024, while a
    // new target would be refused.
    const size_t count = room->second.counts[file] - (current ? 1 : 0);
    const size_t bytes = room->second.bytes[file] - (current ? BytesOf(target, *current) : 0);
    return count < ROOM_ENTRIES && bytes + BytesOf(target, entry) <= ROOM_BYTES;
}

// Removing must see the entry with the same package and sizes as when it was added, or the totals
// drift and the unsigned subtraction can wrap around.
void Record::Tally(const Target& target, const Entry& entry, bool add)
{
    const auto file = static_cast<size_t>(target.file);
    Room& room = rooms[entry.package];
    const size_t bytes = BytesOf(target, entry);
    room.counts[file] = add ? room.counts[file] + 1 : room.counts[file] - 1;
    room.bytes[file] = add ? room.bytes[file] + bytes : room.bytes[file] - bytes;
    // A room without entries of either file is dropped, so that it no longer counts against
    // MAX_ROOMS. `room` is dangling after this.
    if (room.counts == std::array<size_t, PLAYERS_FILE_COUNT>{}) {
        rooms.erase(entry.package);
    }
}

void Record::Erase(std::map<Target, Entry>::iterator entry)
{
    // The tally reads the entry, so it goes before the erase that destroys it.
    Tally(entry->first, entry->second, false);
    entries.erase(entry);
}

size_t Record::Bytes(std::string_view package, PlayersFile file) const
{
    const auto room = rooms.find(package);
    return room == rooms.end() ? 0 : room->second.bytes[static_cast<size_t>(file)];
}

size_t Record::Count(std::string_view package, PlayersFile file) const
{
    const auto room = rooms.find(package);
    return room == rooms.end() ? 0 : room->second.counts[static_cast<size_t>(file)];
}

bool Record::PackageChanged(const Target& target, std::string_view package, Changer changer,
                            std::optional<std::string> before, const std::optional<std::string>& line, bool fileExisted,
                            bool beforePlayersFiles)
{
    const size_t lineBytes = line ? line->size() : 0;
    // `before` is not used for a known target, since by now it may be a package's value. If the
    // player had 90, one package set 100 and another sets 110, the entry still holds 90. The flags
    // `fileExisted` and `provisional` also stay as the first change set them.
    if (const auto found = entries.find(target); found != entries.end()) {
        // Unlike an entry whose line became unknown at every change, it keeps what the package left in the file: a
        // default.cfg that sets the same line at each start must not hide the player's hand edit of it.
        Entry changed = found->second;
        changed.package = package;
        changed.changer = changer;
        changed.lineBytes = lineBytes;
        // A takeover counts in the taker's room.
        if (!HasRoom(target, changed, changed.package == found->second.package ? &found->second : nullptr)) {
            return false;
        }
        Tally(target, found->second, false);
        found->second = std::move(changed);
        Tally(target, found->second, true);
        return true;
    }
    Entry entry;
    entry.package = package;
    entry.changer = changer;
    entry.before = std::move(before);
    entry.fileExisted = fileExisted;
    entry.provisional = beforePlayersFiles;
    entry.lineBytes = lineBytes;
    if (!HasRoom(target, entry, nullptr)) {
        return false;
    }
    const auto file = static_cast<size_t>(target.file);
    // Has to be asked before the entry is added, since HasEntries would then be true for the very
    // first change. It also comes after HasRoom, so a refused change marks nothing.
    if (!fileExisted && !HasEntries(target.file) && !othersChangedThisRun[file]) {
        onlyThroughPackages[file] = true;
    }
    // Counted before the entry is moved into the map, while its strings are still there to
    // measure.
    Tally(target, entry, true);
    entries.emplace(target, std::move(entry));
    return true;
}

void Record::OthersChanged(const Target& target, bool readingBack)
{
    const auto found = entries.find(target);
    // Even for a target without an entry, a change by others ends the file's mark, and for the
    // rest of the run PackageChanged cannot set it again.
    if (!readingBack) {
        onlyThroughPackages[static_cast<size_t>(target.file)] = false;
        othersChangedThisRun[static_cast<size_t>(target.file)] = true;
    }
    // While reading back, entries that came from the record's text stay: Parse leaves
    // `provisional` false, so only those recorded in this start before the file ran can go.
    if (found != entries.end() && (!readingBack || found->second.provisional)) {
        Erase(found);
    }
}

void Record::PlayersFileRan(PlayersFile file)
{
    for (auto& [target, entry] : entries) {
        // Clears the flag for this file's entries and leaves the other file's as it is, since the
        // two may run at different times.
        entry.provisional = entry.provisional && target.file != file;
    }
}

bool Record::Unsettle(PlayersFile file, const std::function<std::optional<std::string>(const Target&)>& lineOf)
{
    bool unsettled = false;
    for (auto& [target, entry] : entries) {
        // Entries already unknown are passed over, so they do not make the result true again at
        // each write.
        if (target.file != file || entry.left == Left::UNKNOWN) {
            continue;
        }
        const std::optional<std::string> line = lineOf(target);
        // Having no line matches only an entry that left none; a line must match byte for byte.
        const bool same = line ? entry.left == Left::LINE && entry.leftLine == *line : entry.left == Left::NOTHING;
        if (!same) {
            // The room keeps the bytes of the line that the file may still hold.
            Tally(target, entry, false);
            // Taken before `leftLine` is cleared, or its size would be lost: with 40 bytes left
            // and a new line of 25, `lineBytes` becomes 40. Tally changes only the rooms, so the
            // loop over the entries stays valid.
            entry.lineBytes = std::max(entry.lineBytes, entry.leftLine.size());
            entry.left = Left::UNKNOWN;
            entry.leftLine.clear();
            Tally(target, entry, true);
            unsettled = true;
        }
    }
    return unsettled;
}

void Record::Written(PlayersFile file, const std::function<std::optional<std::string>(const Target&)>& lineOf)
{
    for (auto& [target, entry] : entries) {
        if (target.file != file) {
            continue;
        }
        const std::optional<std::string> line = lineOf(target);
        Tally(target, entry, false);
        entry.left = line ? Left::LINE : Left::NOTHING;
        entry.leftLine = line.value_or("");
        // The file now holds just this line, so the larger size kept since the change is let go:
        // 40 falls to 25 if that is what was written.
        entry.lineBytes = entry.leftLine.size();
        Tally(target, entry, true);
    }
}

std::vector<std::pair<Target, Entry>> Record::Take(const std::function<bool(const Target&, const Entry&)>& which)
{
    std::vector<std::pair<Target, Entry>> taken;
    for (auto entry = entries.begin(); entry != entries.end();) {
        // The next position is taken first because Erase invalidates the current one; other
        // iterators of a map stay valid.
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

// True also when the file has no entries at all, so a caller that needs at least one must ask
// HasEntries as well.
bool Record::AllEntries(PlayersFile file, const std::function<bool(const Entry&)>& which) const
{
    return std::ranges::all_of(entries,
                               [&](const auto& entry) { return entry.first.file != file || which(entry.second); });
}

Record Record::WithTakenOut(Record current, const Record& previous, const std::array<bool, PLAYERS_FILE_COUNT>& files)
{
    for (const auto& [target, entry] : previous.entries) {
        // emplace adds nothing for a target that `current` still holds, so its newer entry wins,
        // and only what was really added is tallied. No room is asked for, so the result may
        // exceed a room's normal bounds, which Parse allows for.
        if (files[static_cast<size_t>(target.file)] && current.entries.emplace(target, entry).second) {
            current.Tally(target, entry, true);
        }
    }
    for (size_t file = 0; file < PLAYERS_FILE_COUNT; file++) {
        current.onlyThroughPackages[file] |= files[file] && previous.onlyThroughPackages[file];
    }
    return current;
}

std::string Record::Text() const
{
    std::string text(HEADER);
    for (const FileName& file : FILE_NAMES) {
        if (OnlyThroughPackages(file.file)) {
            text += Str::Format("%s %s\n", ONLY_THROUGH_PACKAGES, file.name);
        }
    }
    // The map's order is by file, name and team, so equal entries give equal text whatever order
    // they came in. `provisional` and `lineBytes` are not written.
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
        // Without a line feed, find gives npos and the minimum takes the rest of the text, so a
        // last line that lacks one is still read.
        const size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> fields = Fields(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (fields.size() == 2 && fields[0] == ONLY_THROUGH_PACKAGES) {
            if (const auto file = FindByName(FILE_NAMES, fields[1]); file != std::end(FILE_NAMES)) {
                record.onlyThroughPackages[static_cast<size_t>(file->file)] = true;
            }
            continue;
        }
        // The header needs no case of its own: its blanks split it into more than eight fields,
        // and ParseEntry refuses it.
        auto parsed = ParseEntry(fields);
        // Of two lines for the same target the first one counts. Tallying the second as well would
        // count an entry that the map does not hold.
        if (!parsed || record.entries.contains(parsed->first)) {
            continue;
        }
        // What the engine wrote always fits, also a record written before the files that take entries out, which
        // holds those as well; a damaged record's entries past the rooms' count are skipped.
        const auto room = record.rooms.find(parsed->second.package);
        const size_t file = static_cast<size_t>(parsed->first.file);
        // Twice the normal bounds: a seventeenth package gets no room, and a package's 2049th
        // entry of one file is skipped while its entries of the other file may still be read.
        if (room == record.rooms.end() ? record.rooms.size() >= 2 * MAX_ROOMS
                                       : room->second.counts[file] >= 2 * ROOM_ENTRIES) {
            continue;
        }
        // The text does not hold this size, so it is set from the line left, and before the tally,
        // which must count what a later removal will subtract. For an unknown line it is 0.
        parsed->second.lineBytes = parsed->second.leftLine.size();
        record.Tally(parsed->first, parsed->second, true);
        record.entries.insert(*parsed);
    }
    return record;
}

} // namespace PackageChanges
