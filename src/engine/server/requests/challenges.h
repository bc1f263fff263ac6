// Challenges: random values that a host must repeat, to show that it receives at the address it sends from. Each is
// good once, for a short time, from any port of that host.
#pragma once

#include "network/address.h"

#include <chrono>

namespace ChallengeManager {

using Clock = std::chrono::steady_clock;

// Returns the challenge in hexadecimal.
std::string Issue(const netadr_t& address);

// Uses the challenge up when it matches; `elapsed` then receives its age.
bool MatchString(const netadr_t& address, std::string_view text, Clock::duration* elapsed = nullptr);

void Clear();

// How long a new challenge lasts.
std::chrono::seconds Timeout();

} // namespace ChallengeManager
