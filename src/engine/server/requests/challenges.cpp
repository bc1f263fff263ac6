// The store of issued challenges.
#include "server/requests/challenges.h"

#include "core/cvar/cvar.h"
#include "core/random.h"
#include "core/text/strings.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace ChallengeManager {
namespace {

// Keeps the issued challenges in one queue in memory, each with its time of issue, its own timeout
// and the address it was issued to. Issue appends at the back and MatchString removes the one that
// a host repeats. Both drop the expired entries first, so no timer has to do it.
constexpr size_t MAX_LENGTH = std::numeric_limits<int64_t>::max();
constexpr size_t MAX_COUNT = 230584300921369395;

Cvar::Range<Cvar::Cvar<int>> timeoutSetting("server.challenge.timeout", "Timeout (in seconds) of a challenge",
                                            Cvar::NONE, 5, 1, std::numeric_limits<int>::max());
// The length and the count are player-only: they bound what any peer's request makes the server keep.
Cvar::Range<Cvar::Cvar<size_t>>
    lengthSetting("server.challenge.length",
                  "Length in bytes of the challenge data (The hexadecimal representation will be twice as long)",
                  Cvar::PLAYER_ONLY, 8, 1, MAX_LENGTH);
Cvar::Range<Cvar::Cvar<size_t>> countSetting("server.challenge.count",
                                             "Maximum number of active challenges kept in memory", Cvar::PLAYER_ONLY,
                                             1024, 1, MAX_COUNT);

struct Challenge {
    // The timeout is copied at the time of issue, so a later change of the setting affects new
    // challenges only.
    Clock::time_point time;
    Clock::duration timeout;
    std::string text; // in lower-case hexadecimal
    netadr_t address;
};

std::deque<Challenge> challenges; // oldest first

std::string RandomText(size_t byteCount)
{
    std::vector<uint8_t> bytes(byteCount);
    mvnettle_random(nullptr, bytes.size(), bytes.data());
    std::string text;
    for (const uint8_t byte : bytes) {
        // The padding gives two digits for each byte, also for small ones: 10 becomes "0a". The
        // default of 8 bytes thus yields 16 characters.
        text += Str::Format("%02x", byte);
    }
    return text;
}

void Cleanup()
{
    const Clock::time_point now = Clock::now();
    // Looks at the whole queue, because timeouts can differ and a newer entry may expire before an
    // older one.
    std::erase_if(challenges, [&](const Challenge& challenge) { return now - challenge.time > challenge.timeout; });
}

} // namespace

std::string Issue(const netadr_t& address)
{
    Cleanup();
    // Only live challenges count here, after the cleanup. The limit is at least 1, so the queue
    // cannot be empty when its front is removed.
    if (challenges.size() >= countSetting.Get()) {
        challenges.pop_front();
    }
    challenges.push_back({Clock::now(), Timeout(), RandomText(lengthSetting.Get()), address});
    return challenges.back().text;
}

bool MatchString(const netadr_t& address, std::string_view text, Clock::duration* elapsed)
{
    Cleanup();
    const auto match = std::ranges::find_if(challenges, [&](const Challenge& challenge) {
        // Letter case does not matter, so a host may send the digits back in capitals.
        return Str::IsIEqual(challenge.text, text) && NET_CompareBaseAdrMask(challenge.address, address);
    });
    if (match == challenges.end()) {
        return false;
    }
    if (elapsed) {
        *elapsed = Clock::now() - match->time;
    }
    // Comes after the age is read, because erasing invalidates the iterator. Other challenges of
    // the same host stay usable.
    challenges.erase(match);
    return true;
}

void Clear()
{
    challenges.clear();
}

std::chrono::seconds Timeout()
{
    return std::chrono::seconds(timeoutSetting.Get());
}

} // namespace ChallengeManager
