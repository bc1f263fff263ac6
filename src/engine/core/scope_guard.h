// Restores state when a scope ends. A drop is an exception and can pass through any function.
#pragma once

#include <type_traits>
#include <utility>

namespace Util {

// Util::ScopeGuard unmap([&] { Unmap(buffer); });
template <typename Action>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(Action action) : action(std::move(action)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    ~ScopeGuard()
    {
        if (armed) {
            action();
        }
    }

    void Dismiss() { armed = false; }

private:
    Action action;
    bool armed = true;
};

// Gives a variable another value until the scope ends: Util::ScopedValue busy(drawing, true);
template <typename T>
class [[nodiscard]] ScopedValue {
public:
    ScopedValue(T& variable, std::type_identity_t<T> value)
        : variable(variable), saved(std::exchange(variable, std::move(value)))
    {
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { variable = std::move(saved); }

private:
    T& variable;
    T saved;
};

} // namespace Util
