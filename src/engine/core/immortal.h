// State that exists from its first use and is never destroyed.
#pragma once

namespace Util {

// Registries are filled by static constructors in any order, and read by static destructors and detached threads
// during exit, so they can be neither plain globals nor plain function statics. One object per type.
template <typename T>
T& Immortal()
{
    static T* const object = new T;
    return *object;
}

} // namespace Util
