// Puts the state of the connection into words.
#include "cgame/ui/status.h"

#include "core/text/color.h"
#include "core/text/strings.h"
#include "module/console.h"

#include <algorithm>

namespace CGame {
namespace {

constexpr std::string_view WARNING_PREFIX = "^3Warn: ";
constexpr float BYTES_PER_KIB = 1024;

// The end of a game also ends the module's run, so only a cvar can tell the next run that there was one.
constexpr std::string_view WAS_CONNECTED = "cg_wasConnected";

} // namespace

void Status::OnConsoleLine(std::string_view line)
{
    if (line.starts_with(WARNING_PREFIX)) {
        lastWarning = line.substr(WARNING_PREFIX.size());
    }
}

// The engine has a cvar for the failures of the network. Any other error is the last warning that it logged, and log
// lines arrive only after the frame.
void Status::FindEndReason(connectionState_t newState)
{
    if (std::exchange(gameJustEnded, false)) {
        const std::string networkError = Module::GetCvar("com_errorMessage");
        endReason = networkError.empty() ? lastWarning : networkError;
    }
    if (newState != state) {
        gameJustEnded = newState == CONNSTATE_DISCONNECTED && Module::GetCvar(WAS_CONNECTED) == "1";
        Module::SetCvar(WAS_CONNECTED, newState > CONNSTATE_DISCONNECTED ? "1" : "0");
    }
    lastWarning.clear();
}

void Status::Update(const cgClientState_t& client)
{
    FindEndReason(client.connectionState);
    state = client.connectionState;

    detail.clear();
    progress.reset();
    switch (state) {
    case CONNSTATE_UNINITIALIZED:
    case CONNSTATE_DISCONNECTED:
        headline = endReason.empty() ? "" : "The game has ended";
        detail = endReason;
        break;
    case CONNSTATE_CONNECTING:
    case CONNSTATE_CHALLENGING:
        headline = Str::Format("Connecting to %s (attempt %d)", client.serverName, std::max(client.connectPackets, 1));
        detail = client.serverMessage;
        break;
    case CONNSTATE_CONNECTED:
        headline = "Waiting for the server";
        break;
    case CONNSTATE_DOWNLOADING:
        DescribeDownload();
        break;
    case CONNSTATE_LOADING:
    case CONNSTATE_PRIMED:
        headline = "Loading";
        break;
    case CONNSTATE_ACTIVE:
        headline.clear();
        break;
    }
    detail = Str::Trim(Color::StripColors(detail));
}

void Status::DescribeDownload()
{
    const float received = Str::ToFloat(Module::GetCvar("cl_downloadCount")) / BYTES_PER_KIB;
    const float total = Str::ToFloat(Module::GetCvar("cl_downloadSize")) / BYTES_PER_KIB;
    headline = "Downloading " + Module::GetCvar("cl_downloadName");
    if (total > 0) {
        detail = Str::Format("%.0f of %.0f KiB", received, total);
        progress = std::clamp(received / total, 0.0f, 1.0f);
    }
}

} // namespace CGame
