// Watches the calls of one OpenGL function. A new window ends the watch, since GLEW then loads its pointers again.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <type_traits>
#include <utility>

template <auto& Pointer, class = std::remove_reference_t<decltype(Pointer)>>
class GLSpy;

// GLSpy<glLinkProgram> links; `after` gets the arguments of each call once it has been made.
template <auto& Pointer, class... Args>
class GLSpy<Pointer, void (*)(Args...)> {
public:
    explicit GLSpy(std::function<void(Args...)> after = {}) : after(std::move(after)), real(Pointer)
    {
        instance = this;
        Pointer = [](Args... args) {
            instance->real(args...);
            instance->calls++;
            if (instance->after) {
                instance->after(args...);
            }
        };
    }
    GLSpy(const GLSpy&) = delete;
    ~GLSpy() { Pointer = real; }

    // Since the last time this was asked.
    int TakeCalls() { return std::exchange(calls, 0); }

private:
    static inline GLSpy* instance;
    std::function<void(Args...)> after;
    void (*real)(Args...);
    int calls = 0;
};
