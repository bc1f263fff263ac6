// The tables that lead from a minor number to the code that serves it, and the files that fill them.
#pragma once

#include "vm/ipc/channel.h"

#include <functional>

namespace CGame {

// `Context` is what a handler needs besides the message: a request has a channel to answer on, a record has nothing.
template <typename... Context>
class HandlerTable {
public:
    // `work` gets the arguments of Msg, then a reference to each value of its reply.
    template <typename Msg, typename Work>
    void Add(Work work)
    {
        std::get<IPC::MinorOf(Msg::id)>(handlers) = [work](Util::Reader& reader, Context&... context) {
            if constexpr (sizeof...(Context) == 0) {
                IPC::HandleRecord<Msg>(reader, work);
            } else {
                IPC::HandleMsg<Msg>(context..., reader, work);
            }
        };
    }

    // False when nothing serves that number.
    bool Serve(size_t minor, Util::Reader& reader, Context&... context) const
    {
        if (minor >= handlers.size() || !handlers[minor]) {
            return false;
        }
        handlers[minor](reader, context...);
        return true;
    }

private:
    static constexpr size_t MINOR_COUNT = 90;

    std::array<std::function<void(Util::Reader&, Context&...)>, MINOR_COUNT> handlers;
};

using RequestTable = HandlerTable<IPC::Channel>;
using RecordTable = HandlerTable<>;

void AddConnectionRequests(RequestTable& table);
void AddRendererRequests(RequestTable& table);
void AddInputRequests(RequestTable& table);
void AddBrowserRequests(RequestTable& table);
void AddTextRequests(RequestTable& table);
void AddSoundRequests(RequestTable& table);

void AddSoundRecords(RecordTable& table);
void AddDrawingRecords(RecordTable& table);

// Drops unless a buffer of that size has room for a terminator.
void CheckBufferSize(int size);

// What such a buffer would hold of the text, up to its first zero byte.
std::string CutToBufferSize(std::string_view text, int size);

} // namespace CGame
