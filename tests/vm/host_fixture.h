// A host for the test module, with a home path and a lib path of its own.
#pragma once

#include "support/log_capture.h"
#include "support/scratch_directory.h"
#include "vm/services/common_services.h"
#include "vm/vm_base.h"

#include <gtest/gtest.h>

class ProbeHost final : public VM::VMBase {
public:
    ProbeHost() : VMBase("probe", Cvar::NONE) {}

    void Start(int moduleType);
    void Stop();

    // One call, with as many nested in it as `depth` says.
    int Nest(int depth);

    // Whose the module's last request was.
    Cmd::CommandOwner requestOwner;

private:
    void Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel) override;

    std::unique_ptr<VM::CommonVMServices> services;
};

size_t CountOpenDescriptors();

// Every test ends with the check that no process, descriptor or shared mapping is left.
class HostFixture : public testing::Test {
protected:
    HostFixture();
    ~HostFixture() override;

    static ProbeHost& host;

    Support::LogCapture log;
    Support::ScratchDirectory home;
    Support::ScratchDirectory lib;

private:
    size_t descriptorsBefore = CountOpenDescriptors();
};
