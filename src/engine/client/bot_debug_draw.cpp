// The local server's way to the renderer.
#include "client/hunk_users.h"
#include "server/services.h"

void CL_SendBotDebugDrawCommands(std::vector<char> commands)
{
    if (re.RE_SendBotDebugDrawCommands) {
        re.RE_SendBotDebugDrawCommands(std::move(commands));
    }
}
