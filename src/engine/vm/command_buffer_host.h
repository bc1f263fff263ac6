// The engine's side of a module's command ring: major 7 of its requests. Main thread only.
#pragma once

#include "core/log/log.h"
#include "vm/ipc/channel.h"
#include "vm/ipc/command_ring.h"

namespace IPC {

class CommandBufferHost {
public:
    explicit CommandBufferHost(std::string name);
    virtual ~CommandBufferHost() = default;

    // Serves the set-up or the flush. A malformed ring is a drop; the records before the fault stay applied.
    void Syscall(int minor, Util::Reader& reader, Channel& channel);

    // Installs a fresh ring in place of the previous one, which stays when the new one is refused.
    void SetUp(SharedMemory region);

    // Applies the records written so far.
    void Consume();

    // Releases the ring, so that the next module cannot flush what this one left.
    void Close() { ring.reset(); }

protected:
    // Applies one record. `reader` is positioned after the id.
    virtual void HandleCommandBufferSyscall(int major, int minor, Util::Reader& reader) = 0;

private:
    void LoadWriterOffset();
    size_t Readable() const;
    bool TakeRecord();
    void CopyToRecord(size_t position, size_t count);

    std::string name;
    Log::Logger logger;

    // The module can change the shared words at any time, so only these copies are computed with.
    std::optional<CommandRing> ring;
    size_t writerOffset = 0;
    size_t readerOffset = 0;
    Util::Reader record;
};

} // namespace IPC
