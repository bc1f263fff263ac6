// Starting and stopping input, the mouse mode, and the pump of SDL's events.
#include "sys/sdl_input/input.h"

#include "client/input/bind_commands.h"
#include "client/input/bindings.h"
#include "client/services.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/events.h"
#include "core/log/log.h"
#include "core/text/utf8.h"
#include "sys/sdl_input/joystick.h"
#include "sys/sdl_input/keyboard.h"

#include <SDL.h>

#include <algorithm>

using Keyboard::Key;

namespace {

cvar_t* in_nograb;

SDL_Window* window = nullptr;
MouseMode mouse_mode = MouseMode::SystemCursor;
bool mouseAvailable = false;
bool in_focus = false; // as last posted
bool dropInput = false;

// The last SDL event was a press of a console key, whose character must not reach the console line.
bool afterConsoleKey = false;

void CentrePointer()
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_WarpMouseInWindow(window, width / 2, height / 2);
}

void PostFocusChange()
{
    const bool focus = !(cls.keyCatchers & KEYCATCH_CONSOLE) && !com_unfocused->integer && !com_minimized->integer;
    if (std::exchange(in_focus, focus) != focus) {
        Com_QueueEvent(std::make_unique<Sys::FocusEvent>(focus));
    }
}

// The size is the player's, who dragged the window's edge, and is saved as the player's; the rest is the engine's
// record of the window's state.
void HandleWindowEvent(const SDL_WindowEvent& event)
{
    const Cmd::EngineWorkScope engineWork;
    switch (event.event) {
    case SDL_WINDOWEVENT_RESIZED:
        if (Cvar_VariableIntegerValue("r_allowResize")) {
            const Cmd::PlayerScope player(Cmd::PlayerOrigin::WINDOW);
            Cvar_Set("r_customwidth", std::to_string(event.data1));
            Cvar_Set("r_customheight", std::to_string(event.data2));
            Cvar_Set("r_mode", "-1");
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        Cvar_Set("com_minimized", "1");
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        Cvar_Set("com_minimized", "0");
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Cvar_Set("com_unfocused", "0");
        Cvar_Set("com_minimized", "0");
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Cvar_Set("com_unfocused", "1");
        break;
    }
}

bool IsConsoleKey(Key key)
{
    const std::vector<Key>& consoleKeys = Keyboard::GetConsoleKeys();
    return std::find(consoleKeys.begin(), consoleKeys.end(), key) != consoleKeys.end();
}

void HandleKeyPress(const SDL_KeyboardEvent& event)
{
    if (event.repeat && !cls.keyCatchers) {
        return;
    }
    const Key meaning = IN_TranslateSDLToMv3Key(event.keysym, true);
    const Key position = Key::FromScancode(event.keysym.scancode);

    // ALT is asked of the event: the key table does not know yet what the same poll has posted.
    if ((IsConsoleKey(position) || IsConsoleKey(meaning)) && !(event.keysym.mod & KMOD_ALT)) {
        IN_QueueKeyNum(K_CONSOLE, true);
        afterConsoleKey = true;
    } else {
        IN_QueueKey(meaning, true);
        IN_QueueKey(position, true);
    }
}

void HandleKeyRelease(const SDL_KeyboardEvent& event)
{
    IN_QueueKey(Key::FromScancode(event.keysym.scancode), false);
    IN_QueueKey(IN_TranslateSDLToMv3Key(event.keysym, false), false);
}

void HandleText(const SDL_TextInputEvent& event)
{
    for (const char32_t c : Str::UTF8To32(event.text)) {
        Com_QueueEvent(std::make_unique<Sys::CharEvent>(c));
    }
}

void HandleMotion(const SDL_MouseMotionEvent& event)
{
    if (mouse_mode == MouseMode::Deltas) {
        Com_QueueEvent(std::make_unique<Sys::MouseEvent>(event.xrel, event.yrel));
    } else {
        Com_QueueEvent(std::make_unique<Sys::MousePosEvent>(event.x, event.y));
    }
}

void HandleWheel(const SDL_MouseWheelEvent& event)
{
    const keyNum_t step = event.y > 0 ? K_MWHEELUP : K_MWHEELDOWN;
    IN_QueueKeyNum(step, true);
    IN_QueueKeyNum(step, false);
}

// The events that `dropInput` discards.
void HandleKeyOrPointer(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        return HandleKeyPress(event.key);
    case SDL_KEYUP:
        return HandleKeyRelease(event.key);
    case SDL_MOUSEMOTION:
        return HandleMotion(event.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return IN_QueueKeyNum(IN_TranslateMouseButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
    }
}

void HandleEvent(const SDL_Event& event)
{
    const bool followsConsoleKey = std::exchange(afterConsoleKey, false);
    switch (event.type) {
    case SDL_QUIT:
        return Cmd::ExecutePlayerCommand("quit Closed window", Cmd::PlayerOrigin::WINDOW); // the player closed it
    case SDL_WINDOWEVENT:
        return HandleWindowEvent(event.window);
    case SDL_TEXTINPUT:
        return followsConsoleKey ? void() : HandleText(event.text);
    case SDL_MOUSEWHEEL:
        return HandleWheel(event.wheel);
    default:
        return dropInput ? void() : HandleKeyOrPointer(event);
    }
}

} // namespace

void IN_Init(void* sdlWindow)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        Sys::Error("IN_Init called before SDL_Init( SDL_INIT_VIDEO )");
    }
    window = static_cast<SDL_Window*>(sdlWindow);
    Log::Debug("------- Input Initialization -------");

    IN_InitKeyboard();
    in_nograb = Cvar_Get("in_nograb", "0", Cvar::NONE);
    // Unlike a setting that a package's menu may save, the mouse is the player's alone: a package that turned it off
    // left the game without a pointer at every later start, also once the package was deleted.
    mouseAvailable = Cvar_Get("in_mouse", "1", Cvar::PLAYER_ONLY)->value != 0;
    IN_SetMouseMode(MouseMode::CustomCursor);

    const uint32_t flags = SDL_GetWindowFlags(window);
    Cvar_Set("com_unfocused", flags & SDL_WINDOW_INPUT_FOCUS ? "0" : "1");
    Cvar_Set("com_minimized", std::to_string(flags & SDL_WINDOW_MINIMIZED));

    IN_InitJoystick();
    Log::Debug("------------------------------------");

    // Now rather than in the first frame, where the "unbindall" of keybindings.cfg would wipe what the client game
    // module and the command line have bound meanwhile.
    Keyboard::RunDeferredBindCommands();
}

void IN_Shutdown()
{
    SDL_StopTextInput();
    IN_SetMouseMode(MouseMode::SystemCursor);
    mouseAvailable = false;
    IN_ShutdownJoystick();
    window = nullptr;
}

void IN_Restart()
{
    if (window) {
        IN_ShutdownJoystick();
        IN_Init(window);
    }
}

void IN_SetMouseMode(MouseMode mode)
{
    if (mode == mouse_mode || !mouseAvailable || !SDL_WasInit(SDL_INIT_VIDEO)) {
        return;
    }
    const SDL_bool grab = mode == MouseMode::Deltas && !in_nograb->integer ? SDL_TRUE : SDL_FALSE;
    SDL_ShowCursor(mode == MouseMode::SystemCursor ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetRelativeMouseMode(grab);
    SDL_SetWindowGrab(window, grab);
    if (mouse_mode == MouseMode::Deltas) {
        CentrePointer();
    }
    mouse_mode = mode;
}

void IN_DropInputsForFrame()
{
    dropInput = true;
    in_focus = false;
}

void IN_Frame()
{
    IN_PollJoystick();
    PostFocusChange();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return;
    }
    for (SDL_Event event; SDL_PollEvent(&event);) {
        HandleEvent(event);
    }
}

void IN_FrameEnd()
{
    dropInput = false;
}
