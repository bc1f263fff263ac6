// The ring of engine events.
#include "core/events.h"

#include "core/log/log.h"

#include <array>

namespace {

constexpr uint32_t MAX_QUEUED_EVENTS = 1024; // a power of two, so that the counts may wrap

std::array<std::unique_ptr<Sys::EventBase>, MAX_QUEUED_EVENTS> eventQueue;
uint32_t eventHead = 0; // events ever queued
uint32_t eventTail = 0; // events ever taken or lost

} // namespace

void Com_QueueEvent(std::unique_ptr<Sys::EventBase> event)
{
    if (eventHead - eventTail >= MAX_QUEUED_EVENTS) {
        Log::Notice("Com_QueueEvent: overflow");
        eventTail++;
    }
    eventQueue[eventHead++ % MAX_QUEUED_EVENTS] = std::move(event);
}

std::unique_ptr<Sys::EventBase> Com_TakeEvent()
{
    return eventHead == eventTail ? nullptr : std::move(eventQueue[eventTail++ % MAX_QUEUED_EVENTS]);
}
