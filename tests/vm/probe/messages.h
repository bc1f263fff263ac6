// The game messages between the tests and their module, "probe".
#pragma once

#include "vm/messages/common.h"

#include <chrono>

namespace Probe {

using VM::MAJOR_GAME;
using VM::Reply;

enum class Fault : int32_t {
    Crash,
    Exit,
    Hang,
    Report,        // raises a drop of its own
    EndlessCalls,  // answers each change of "probe.endless" with another
    StaleReply,    // makes a bad asynchronous request and replies at once
    CallForbidden, // makes an asynchronous request in which the engine calls back
    NeverListen,   // asks for large replies and reads none
    CrashOnCvar,   // dies while the engine registers "probe.fatal" for it
    Flood,         // queues "echo queued" and logs "flooded" for ever, within the call
    LongFlood,     // makes cheap requests for LONG_FLOOD, then answers
};

// Longer than the engine's limit of a frame's call.
constexpr std::chrono::seconds LONG_FLOOD(6);

// Engine to module.

// (depth) -> (depth, counted up through calls that alternate between the two sides)
using NestMsg = VM::Sync<MAJOR_GAME, 0, Reply<int>, int>;
// (text) -> (the text reversed)
using ReverseMsg = VM::Sync<MAJOR_GAME, 1, Reply<std::string>, std::string>;
// (text) -> (a new region that starts with the text)
using ShareMsg = VM::Sync<MAJOR_GAME, 2, Reply<IPC::SharedMemory>, std::string>;
// (from, to) -> (success)
using CopyFileMsg = VM::Sync<MAJOR_GAME, 3, Reply<bool>, std::string, std::string>;
// -> (the first two bytes of the first loaded package, read through its descriptor)
using PeekPackageMsg = VM::Sync<MAJOR_GAME, 4, Reply<std::string>>;
// -> (the descriptors that are open in the module's process)
using ListDescriptorsMsg = VM::Sync<MAJOR_GAME, 5, Reply<std::vector<int>>>;
using FailMsg = VM::Sync<MAJOR_GAME, 6, Reply<>, Fault>;
// (a file of the host, the engine's process id) -> (each attempt's name and error number)
using Attempts = std::vector<std::pair<std::string, int>>;
using EscapeMsg = VM::Sync<MAJOR_GAME, 7, Reply<Attempts>, std::string, int>;
// (bytes) -> (how many of them standard error took)
using WriteErrorsMsg = VM::Sync<MAJOR_GAME, 8, Reply<uint64_t>, uint64_t>;
// (milliseconds) -> (), after making a cheap request every 10 ms for that long
using BusyMsg = VM::Sync<MAJOR_GAME, 9, Reply<>, int>;

// Module to engine.

using NestRequest = VM::Sync<MAJOR_GAME, 0, Reply<int>, int>;
using CallMeRequest = VM::Async<MAJOR_GAME, 1>;

void TryToEscape(const std::string& hostFile, int engine, Attempts& attempts);

} // namespace Probe
