// The host of the client game module, as the rest of the client drives it.
#pragma once

#include "vm/messages/client_state.h"

#include <string_view>

class CGameVM {
public:
    bool IsRunning() const;
    void Start();
    void CGameRocketInit();
    void CGameUiFrame(const cgClientState_t& state);
    void CGameConsoleLine(std::string_view line);
};

extern CGameVM cgvm;

// Has the module load the game state; ends in CONNSTATE_PRIMED.
void CL_InitCGame();

// Stops the module.
void CL_ShutdownCGame();

// Has the module draw the world.
void CL_CGameRendering();
