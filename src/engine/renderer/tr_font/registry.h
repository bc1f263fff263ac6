// The registry of fonts.
#pragma once

struct fontInfo_t;

// Null when the font cannot be loaded.
fontInfo_t* RE_RegisterFont(const char* name, const char* fallbackName, int pointSize);

// Null releases all fonts.
void RE_UnregisterFont(fontInfo_t* font);
