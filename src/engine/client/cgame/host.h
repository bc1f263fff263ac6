// The host of the client game module, as the rest of the client drives it.
#pragma once

#include "client/input/key.h"
#include "vm/messages/client_state.h"

#include <string_view>

class CGameVM {
public:
    bool IsRunning() const;
    void Start();
    void CGameRocketInit();
    void CGameUiFrame(const cgClientState_t& state);
    void CGameConsoleLine(std::string_view line);
    void CGameKeyEvent(Keyboard::Key key, bool down);
    void CGameMouseEvent(int dx, int dy);
    void CGameMousePosEvent(int x, int y);
    void CGameTextInputEvent(int character);
    void CGameFocusEvent(bool focused);
};

extern CGameVM cgvm;

// Has the module load the game state; ends in CONNSTATE_PRIMED.
void CL_InitCGame();

// Stops the module.
void CL_ShutdownCGame();

// Has the module draw the world.
void CL_CGameRendering();
