// Entry points whose code has not been written yet.
#include "client/cgame/first_snapshot.h"
#include "client/cgame/host.h"
#include "client/cgame/voice_link.h"

// Entry points of the module's host, the first snapshot and the voice link with empty bodies: each
// returns at once without sending a message or changing client state, and IsRunning always answers
// true.
CGameVM cgvm;
bool CGameVM::IsRunning() const
{
    return true;
}
void CGameVM::Start() {}
void CGameVM::CGameRocketInit() {}
void CGameVM::CGameUiFrame(const cgClientState_t&) {}
void CGameVM::CGameConsoleLine(std::string_view) {}
void CGameVM::CGameKeyEvent(Keyboard::Key, bool) {}
void CGameVM::CGameMouseEvent(int, int) {}
void CGameVM::CGameMousePosEvent(int, int) {}
void CGameVM::CGameTextInputEvent(int) {}
void CGameVM::CGameFocusEvent(bool) {}
void CL_InitCGame() {}
void CL_ShutdownCGame() {}
void CL_CGameRendering() {}
void CL_FirstSnapshot() {}
void CL_UpdateVoiceLink() {}
void CL_CloseVoiceLink() {}
