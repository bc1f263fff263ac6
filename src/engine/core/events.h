// The queue through which input and terminal lines reach the frame. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace Sys {

enum class EventType { Key = 1, Char, Mouse, MousePos, Joystick, ConsoleInput, Packet, Focus };

// KeyEvent is declared with the keys, and PacketEvent with the event loop.
struct EventBase {
    explicit EventBase(EventType type) : type(type) {}
    virtual ~EventBase() = default;

    const EventType type;
};

struct CharEvent : EventBase {
    explicit CharEvent(char32_t ch) : EventBase(EventType::Char), ch(ch) {}
    char32_t ch;
};

struct MouseEvent : EventBase {
    MouseEvent(int dx, int dy) : EventBase(EventType::Mouse), dx(dx), dy(dy) {}
    int dx;
    int dy;
};

struct MousePosEvent : EventBase {
    MousePosEvent(int x, int y) : EventBase(EventType::MousePos), x(x), y(y) {}
    int x;
    int y;
};

struct JoystickEvent : EventBase {
    JoystickEvent(int axis, int value) : EventBase(EventType::Joystick), axis(axis), value(value) {}
    int axis;
    int value;
};

// One line, without its line end.
struct ConsoleInputEvent : EventBase {
    explicit ConsoleInputEvent(std::string text) : EventBase(EventType::ConsoleInput), text(std::move(text)) {}
    std::string text;
};

struct FocusEvent : EventBase {
    explicit FocusEvent(bool focus) : EventBase(EventType::Focus), focus(focus) {}
    bool focus;
};

} // namespace Sys

// When 1024 events are waiting, the oldest is lost.
void Com_QueueEvent(std::unique_ptr<Sys::EventBase> event);

// The oldest event, or null.
std::unique_ptr<Sys::EventBase> Com_TakeEvent();
