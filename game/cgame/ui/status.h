// What the menu says about the connection: how far it has come, or why it ended.
#pragma once

#include "vm/messages/client_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace CGame {

class Status {
public:
    void OnConsoleLine(std::string_view line);

    // Once per frame.
    void Update(const cgClientState_t& client);

    std::string headline;
    std::string detail;
    std::optional<float> progress; // of a download, from 0 to 1

private:
    void FindEndReason(connectionState_t newState);
    void DescribeDownload();

    connectionState_t state = CONNSTATE_UNINITIALIZED;
    bool gameJustEnded = false;
    std::string lastWarning;
    std::string endReason;
};

} // namespace CGame
