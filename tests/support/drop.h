// Catches a drop for a test to look at.
#pragma once

#include "core/error.h"

#include <string>

namespace Support {

// The message of the drop that `action` raises, or the empty text when it returns.
template <typename Action>
std::string DropMessage(Action&& action)
{
    try {
        action();
    } catch (const Sys::DropErr& drop) {
        return drop.message;
    }
    return "";
}

} // namespace Support
