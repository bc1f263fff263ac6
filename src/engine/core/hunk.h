// The hunk: one block for level data, with permanent blocks at one end and temporary ones at the other.
// Main thread only. A size that is negative or does not fit is a drop.
#pragma once

#include <cstdint>

// Accepted for the callers' sake; the allocator chooses the end itself.
enum class ha_pref { h_high, h_low };

// Reserves "com_hunkMegs" of address space, once; pages are touched only as they are handed out.
void Hunk_Init();

// Forgets every block. No destructors run.
void Hunk_Clear();

// A zero-filled block, aligned to 32 bytes, that lives until the next clear.
void* Hunk_Alloc(int64_t size, ha_pref preference = ha_pref::h_low);

// An uninitialised block, aligned to 8 bytes. Only freeing the newest one gives its space back.
void* Hunk_AllocateTempMemory(int64_t size);
void Hunk_FreeTempMemory(void* block);

void Com_Meminfo_f();
