// Entry points whose code has not been written yet.
#include "client/input/bindings.h"
#include "client/input/key_state.h"
#include "client/input/routing.h"

// Gives the input entry points bodies that do nothing and the shared variables their initial
// values: events are dropped, and key names come out empty.
bool bindingsModified = false;
void Keyboard::WriteBindings(fileHandle_t) {}
void CL_KeyEvent(Keyboard::Key, bool, uint32_t) {}
void CL_CharEvent(char32_t) {}
void CL_MouseEvent(int, int) {}
void CL_MousePosEvent(int, int) {}
void CL_JoystickEvent(int, int) {}
void CL_FocusEvent(bool) {}
void Key_SetKeyData_f() {}
plusCommand_t plusCommand;
int anykeydown = 0;
bool overstrikeModeOn = false;
void Keyboard::SetTeam(int) {}
void Keyboard::ClearAllBindings() {}
Keyboard::Key Keyboard::StringToKey(std::string_view)
{
    // A default Key is the invalid one, so every name reads as unknown.
    return {};
}
std::string Keyboard::KeyToString(Key)
{
    return {};
}
void Key_ReleaseAllKeys() {}
