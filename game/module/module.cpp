// The message loop of a module.
#include "module/module.h"

#include "core/error.h"
#include "module/console.h"

#include <exception>

namespace Module {
namespace {

// Unwinds to Run. After a drop the engine asks for the exit while the module still waits in the failed request.
struct ExitRequest {};

class MessageDispatcher final : public IPC::RequestHandler {
public:
    void HandleRequest(uint32_t id, Util::Reader reader) override
    {
        if (id == IPC::ID_EXIT) {
            throw ExitRequest();
        }
        // The engine hears requests only while it waits for a reply, so this is the first chance.
        if (!std::exchange(started, true)) {
            detail::RegisterCommandsAndCvars();
        }
        if (!detail::HandleConsoleMessage(id, reader)) {
            HandleMessage(id, reader);
        }
    }

private:
    bool started = false;
};

[[noreturn]] void Serve()
{
    Util::Writer greeting;
    greeting.Write<uint32_t>(VM::ABI_VERSION);
    RootChannel().SendMsg(greeting);

    for (;;) {
        Util::Reader reader = RootChannel().RecvMsg();
        const auto id = reader.Read<uint32_t>();
        Dispatcher().HandleRequest(id, std::move(reader));
    }
}

// The engine answers by shutting the module down, unless the error is that the engine has gone.
void ReportError(std::string_view text)
{
    try {
        Send<VM::ErrorMsg>(text);
    } catch (...) {
    }
}

} // namespace

IPC::Channel& RootChannel()
{
    static IPC::Channel channel;
    return channel;
}

IPC::RequestHandler& Dispatcher()
{
    static MessageDispatcher dispatcher;
    return dispatcher;
}

IPC::SharedMemory CreateSharedMemory(uint32_t size)
{
    return Ask<VM::CreateSharedMemoryMsg>(size);
}

void Run(int socket)
{
    RootChannel().Reset(IPC::Socket(IPC::Handle(socket)));
    try {
        Serve();
    } catch (const ExitRequest&) {
    } catch (const Sys::DropErr& drop) {
        ReportError(drop.message);
    } catch (const std::exception& error) {
        ReportError(error.what());
    }
    RootChannel().Reset();
}

} // namespace Module
