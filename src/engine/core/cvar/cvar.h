// Typed cvars: static objects that register themselves and hold their value in native form.
//
//     Cvar::Range<Cvar::Cvar<int>> rate("net.rate", "packets per second", Cvar::ARCHIVE, 30, 1, 125);
//     Send(rate.Get());
#pragma once

#include "core/cvar/registry.h"
#include "core/text/format.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Cvar {

// How a type is named, read and written. Specialise it to give an enumeration a cvar.
template <typename T>
struct ValueTraits;

// Only declares the members. Each type listed below needs its two functions defined in cvar.cpp,
// and its name appears in descriptions and in the message for a text that does not parse.
#define HALVANE_CVAR_VALUE_TRAITS(Type, name)                                                                          \
    template <>                                                                                                        \
    struct ValueTraits<Type> {                                                                                         \
        static constexpr std::string_view typeName = name;                                                             \
        static std::optional<Type> ParseCvarValue(std::string_view text);                                              \
        static std::string SerializeCvarValue(const Type& value);                                                      \
    }
HALVANE_CVAR_VALUE_TRAITS(bool, "bool");
HALVANE_CVAR_VALUE_TRAITS(int, "int");
HALVANE_CVAR_VALUE_TRAITS(float, "float");
HALVANE_CVAR_VALUE_TRAITS(std::string, "text");
HALVANE_CVAR_VALUE_TRAITS(size_t, "uint");
#undef HALVANE_CVAR_VALUE_TRAITS

// Lets a derived class finish its own fields before it registers.
struct NoRegisterTag {};

// The registry holds the cvar as text and this object holds the parsed value. The two meet in
// OnValueChanged, which the registry calls with a text and whose answer decides whether the
// registry keeps it.
template <typename T>
class Cvar : public CvarProxy {
public:
    using value_type = T;
    using Traits = ValueTraits<T>;

    // Only for an object whose final type is Cvar itself. While this constructor runs, virtual
    // calls do not reach a derived class, so a derived class uses the tagged constructor and
    // registers in its own body.
    Cvar(std::string name, std::string description, int flags, T defaultValue)
        : Cvar(NoRegisterTag{}, std::move(name), std::move(description), flags, std::move(defaultValue))
    {
        Register();
    }

    // The base is initialised before the members, so the default is serialized before it is moved
    // into value.
    Cvar(NoRegisterTag, std::string name, std::string description, int flags, T defaultValue)
        : CvarProxy(std::move(name), flags, Traits::SerializeCvarValue(defaultValue)), value(std::move(defaultValue)),
          description(std::move(description))
    {
    }

    const T& Get() const { return value; }

    // Goes through the registry, so read-only flags, cheat protection and latching apply.
    void Set(const T& newValue)
    {
        // A value that fails here is dropped without a message. One that passes returns through
        // the registry to OnValueChanged, which parses and checks it again. For a LATCH cvar,
        // Get() still gives the old value afterwards.
        if (Validate(newValue).success) {
            SetValue(name, Traits::SerializeCvarValue(newValue));
        }
    }

    // On failure the returned text is the reason and the value is untouched; on success it is the
    // description that the registry shows for the cvar.
    OnValueChangedResult OnValueChanged(std::string_view text) override
    {
        std::optional<T> parsed = Traits::ParseCvarValue(text);
        if (!parsed) {
            return {false, Str::Format("value \"%s\" is not of type '%s' as expected", text, Traits::typeName)};
        }
        // Must come before the assignment, so that a refused text leaves the old value readable
        // through Get().
        if (OnValueChangedResult validation = Validate(*parsed); !validation.success) {
            return validation;
        }
        value = std::move(*parsed);
        return {true, GetDescription()};
    }

    std::string GetDescription() const
    {
        // The Range example at the top of this header gives "int - packets per second - between 1
        // and 125".
        return Str::Format("%s - %s%s", Traits::typeName, description, GetAdditionalDescription());
    }

protected:
    // Registration can already reach both hooks, so an override may only use fields that are set
    // before Register is called.
    virtual OnValueChangedResult Validate(const T&) const { return {true, ""}; }
    virtual std::string GetAdditionalDescription() const { return ""; }

    // The leading :: is needed because inside the class Cvar names the class, not the namespace.
    // If the name already has a typed owner, registration is refused and this object keeps its
    // default, unreached by later sets.
    void Register() { ::Cvar::Register(this, name, GetDescription(), flags, defaultValue); }

private:
    T value;
    std::string description;
};

// Refuses values outside inclusive bounds.
template <typename Base>
class Range : public Base {
public:
    using T = typename Base::value_type;

    // Registers only after min and max are set, because the description shows them and a value
    // already in the registry is checked against them at once.
    Range(std::string name, std::string description, int flags, T defaultValue, T min, T max)
        : Range(NoRegisterTag{}, std::move(name), std::move(description), flags, defaultValue, min, max)
    {
        this->Register();
    }

    // For a further wrapper such as Callback, which registers after its own fields are ready.
    Range(NoRegisterTag tag, std::string name, std::string description, int flags, T defaultValue, T min, T max)
        : Base(tag, std::move(name), std::move(description), flags, defaultValue), min(min), max(max)
    {
    }

protected:
    OnValueChangedResult Validate(const T& value) const override
    {
        // With bounds 1 and 125, both 1 and 125 pass while 0 and 126 are refused. A floating-point
        // NaN fails the comparisons and is refused too.
        if (value >= min && value <= max) {
            return {true, ""};
        }
        return {false, Str::Format("%s is not between %s and %s", std::to_string(value), std::to_string(min),
                                   std::to_string(max))};
    }

    std::string GetAdditionalDescription() const override
    {
        return Str::Format(" - between %s and %s", std::to_string(min), std::to_string(max));
    }

private:
    T min;
    T max;
};

// Calls a function with each accepted value. Further arguments (the bounds of a Range) follow the function.
template <typename Base>
class Callback : public Base {
public:
    using T = typename Base::value_type;

    // For Callback<Range<Cvar<int>>> the bounds come last, as in (name, description, flags, 30,
    // function, 1, 125). If the name already has a record, the function can run inside this
    // constructor; a new record does not trigger it.
    template <typename... BaseArgs>
    Callback(std::string name, std::string description, int flags, T defaultValue, std::function<void(T)> callback,
             BaseArgs... baseArgs)
        : Base(NoRegisterTag{}, std::move(name), std::move(description), flags, std::move(defaultValue), baseArgs...),
          callback(std::move(callback))
    {
        this->Register();
    }

    OnValueChangedResult OnValueChanged(std::string_view text) override
    {
        // The base stores the value first, so that Get() below returns the new one. When a LATCH
        // cvar gets a differing value, the registry offers the new text and then the old one
        // again, so the function runs for both.
        OnValueChangedResult result = Base::OnValueChanged(text);
        if (result.success) {
            callback(this->Get());
        }
        return result;
    }

private:
    std::function<void(T)> callback;
};

// Remembers a change until its owner polls it.
template <typename Base>
class Modified : public Base {
public:
    using T = typename Base::value_type;

    // Has no tagged constructor and passes no bounds on, so it can only be the outermost wrapper,
    // and its base cannot be a Range.
    Modified(std::string name, std::string description, int flags, T defaultValue)
        : Base(NoRegisterTag{}, std::move(name), std::move(description), flags, std::move(defaultValue))
    {
        this->Register();
    }

    // The value, once after construction and once after each accepted set.
    std::optional<T> GetModifiedValue()
    {
        // Reads and clears the mark in one step. Several sets between two polls yield one result,
        // the latest value.
        return std::exchange(modified, false) ? std::optional<T>(this->Get()) : std::nullopt;
    }

    OnValueChangedResult OnValueChanged(std::string_view text) override
    {
        OnValueChangedResult result = Base::OnValueChanged(text);
        // Or-ed rather than assigned, so that a refused text does not erase an accepted change
        // that has not been polled yet.
        modified |= result.success;
        return result;
    }

private:
    bool modified = true;
};

} // namespace Cvar
