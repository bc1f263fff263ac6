// The application: what a start, a frame, a recovery and a shutdown mean. The process entry drives it.
#pragma once

#include "core/command/args.h"

#include <string_view>

namespace Application {

class Application {
public:
    virtual ~Application() = default;

    // Loads the base package and queues the configuration in the command buffer; the caller runs it.
    virtual void LoadInitialConfig(bool resetConfig) = 0;

    virtual void Initialize(std::string_view uri) = 0;

    virtual void Frame() = 0;
    virtual void OnDrop(bool error, std::string_view message) = 0;

    // May come at any point after construction, however little has been started.
    virtual void Shutdown(bool error, std::string_view message) = 0;

    // What the peers are owed of a fatal Shutdown, for when that cannot run. Only sends.
    virtual void SayGoodbye(std::string_view message) = 0;

    virtual void OnUnhandledCommand(const Cmd::Args& args) = 0;
};

Application& GetApp();

// Waits until the player has read it. Without a display it does nothing.
void ShowErrorBox(std::string_view message);

} // namespace Application
