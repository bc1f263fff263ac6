// The server's snapshots, and the moments between them.
#pragma once

#include "shared/player_state.h"
#include "vm/messages/cgame/encodings.h"

#include <deque>

namespace CGame {

class Snapshots {
public:
    explicit Snapshots(int lastNumber) : lastNumber(lastNumber) {}

    // Fetches those that have arrived, runs their server commands, and forgets those that `time` has left behind.
    void Advance(int time);

    // The functions below need a snapshot.
    bool Empty() const { return held.empty(); }
    const cgSnapshot_t& Newest() const { return held.back(); }

    // Blended from the two snapshots around the time of the last Advance.
    Game::PlayerState PlayerAt(int time) const;
    std::vector<entityState_t> EntitiesAt(int time) const;

private:
    void Add(cgSnapshot_t snapshot);
    const cgSnapshot_t& Later() const { return held[held.size() > 1 ? 1 : 0]; }
    float BlendFactor(int time) const;

    int lastNumber;
    std::deque<cgSnapshot_t> held; // oldest first
};

} // namespace CGame
