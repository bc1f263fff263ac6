// The value that names a key, a mouse button or a controller button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Keyboard {

struct Key {
    enum class Kind : int32_t { INVALID, CHARACTER, KEYNUM, SCANCODE, CONSOLE };

    Kind kind = Kind::INVALID;
    int32_t id = 0;

    constexpr bool IsValid() const { return kind >= Kind::CHARACTER && kind <= Kind::CONSOLE; }
    bool operator==(const Key&) const = default;

    struct hash {
        size_t operator()(Key key) const
        {
            return static_cast<uint64_t>(key.kind) << 32 | static_cast<uint32_t>(key.id);
        }
    };
};

// The invalid key when the name means nothing.
Key StringToKey(std::string_view name);
std::string KeyToString(Key key);

} // namespace Keyboard
