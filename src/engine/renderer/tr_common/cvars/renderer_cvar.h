// How the renderer keeps a setting, so that its two threads may read it safely.
#pragma once

#include "core/cvar/legacy_cvar.h"

// Where a renderer setting is kept. The main thread reads and writes the cvar itself; the render thread reads a copy
// taken when it was last given work, because the main thread may change the cvar at any time (and replace its text).
class RendererCvar {
public:
    RendererCvar& operator=(cvar_t* registered)
    {
        live = registered;
        return *this;
    }

    cvar_t* operator->() const { return Current(); }
    cvar_t& operator*() const { return *Current(); }
    operator cvar_t*() const { return Current(); }

    // On the main thread, while the render thread is idle.
    void TakeCopy()
    {
        if (live) {
            copy = *live;
        }
    }

private:
    cvar_t* Current() const;

    cvar_t* live = nullptr;
    mutable cvar_t copy; // changes only while the render thread is idle
};

// Set on the render thread, for its whole life.
inline thread_local bool threadReadsCvarCopies = false;

inline cvar_t* RendererCvar::Current() const
{
    return threadReadsCvarCopies && live ? &copy : live;
}
