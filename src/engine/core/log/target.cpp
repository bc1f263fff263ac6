// Hands finished events to the targets, and keeps them for a target that is not ready.
#include "core/log/target.h"

#include "core/error.h"
#include "core/immortal.h"

#include <array>
#include <mutex>
#include <utility>

namespace Log {
namespace {

constexpr size_t MAX_WAITING_EVENTS = 512;

struct Slot {
    std::recursive_mutex mutex;
    Target* target = nullptr;
    std::vector<Event> waiting;
    size_t waitingBytes = 0;

    void Deliver(const Event& event)
    {
        const std::lock_guard lock(mutex);
        // The batch is taken out first, so that a target may itself log.
        std::vector<Event> batch = std::exchange(waiting, {});
        const size_t bytes = std::exchange(waitingBytes, 0) + event.text.size();
        batch.push_back(event);
        if (!(target && target->Process(batch)) && batch.size() <= MAX_WAITING_EVENTS && bytes <= MAX_WAITING_BYTES) {
            waiting = std::move(batch);
            waitingBytes = bytes;
        }
    }
};

using Slots = std::array<Slot, 3>;

} // namespace

Target* RegisterTarget(TargetSlot which, Target* target)
{
    Slot& slot = Util::Immortal<Slots>()[static_cast<size_t>(which)];
    const std::lock_guard lock(slot.mutex);
    return std::exchange(slot.target, target);
}

void Dispatch(Event event, int targetMask)
{
    if (Sys::processTerminating) {
        return;
    }
    Slots& slots = Util::Immortal<Slots>();
    for (size_t i = 0; i < slots.size(); i++) {
        if (targetMask & (1 << i)) {
            slots[i].Deliver(event);
        }
    }
}

} // namespace Log
