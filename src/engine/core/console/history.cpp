// The shared command history and its file.
#include "core/console/history.h"

#include "core/log/log.h"
#include "core/storage.h"
#include "core/text/strings.h"

#include <algorithm>
#include <mutex>

namespace Console::History {
namespace {

// Keeps the shared lines in memory behind one mutex and mirrors the newest to a file. An addition
// holds the lock until its write is done, so that two additions from different threads can't leave
// an older state on disk.
constexpr std::string_view HISTORY_FILE = "conhistory";
constexpr size_t SAVED_LINES = 512;

std::vector<std::string> lines;
std::mutex lines_mutex;

} // namespace

void Load()
{
    std::error_code err;
    const std::string text = Storage::ReadHomeFile(HISTORY_FILE, err);
    if (err) {
        Log::Warn("Couldn't read %s: %s", HISTORY_FILE, err.message());
        return;
    }
    // What follows the last line feed is no entry.
    const std::vector<std::string_view> pieces = Str::Split(text, '\n');
    const std::lock_guard lock(lines_mutex);
    lines.assign(pieces.begin(), pieces.end() - 1);
}

void Add(const std::string& line)
{
    const std::lock_guard lock(lines_mutex);
    if (lines.empty() || lines.back() != line) {
        lines.push_back(line);
    }

    std::string text;
    // Memory keeps more than the file does: with 600 lines the loop starts at 600 - 512 = 88,
    // while with 10 the minimum makes it start at 0 instead of wrapping below zero.
    for (size_t i = lines.size() - std::min(lines.size(), SAVED_LINES); i < lines.size(); i++) {
        text += lines[i] + "\n";
    }
    std::error_code err;
    Storage::WriteHomeFile(HISTORY_FILE, text, err);
    if (err) {
        Log::Warn("Couldn't write %s: %s", HISTORY_FILE, err.message());
    }
}

size_t Size()
{
    const std::lock_guard lock(lines_mutex);
    return lines.size();
}

std::string Entry(size_t index)
{
    const std::lock_guard lock(lines_mutex);
    return lines.at(index);
}

} // namespace Console::History
