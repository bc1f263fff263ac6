// The client module's way to draw and to play sounds: records (vm/messages/cgame/records.h) collect in a ring that it
// shares with the engine, which applies them at the next flush.
#pragma once

#include "vm/ipc/message.h"

namespace Module {

// Before the first record. `size` is in bytes, and has to exceed the longest record.
void SetUpCommandRing(uint32_t size);

// At the end of each frame, and before a request that relies on earlier records.
void FlushCommandRing();

// Flushes first when the ring is full.
void QueueRecord(const Util::Writer& record);

template <typename Msg, typename... Arguments>
void Queue(const Arguments&... arguments)
{
    static_assert(sizeof...(Arguments) == std::tuple_size_v<typename Msg::Inputs>);
    static Util::Writer record;
    record.Clear();
    IPC::WriteMessage<Msg>(record, arguments...);
    QueueRecord(record);
}

} // namespace Module
