// The world's entity text.
#pragma once

// The next token; false at the end, after which the text starts over.
bool R_GetEntityToken(char* buffer, int size);
