// The two tokenisers behind material scripts, entity strings and the other text formats. Main thread only.
//
// Both skip white space and comments, leave the token in `com_token`, return it, and move the cursor past it. At the
// end of the text the cursor becomes null and the token is empty. Without `crossLines` a line end gives an empty
// token too, and the cursor has then already moved on to the next line.
#pragma once

inline constexpr int MAX_TOKEN_CHARS = 1024;

extern char com_token[MAX_TOKEN_CHARS];

// The line feeds skipped between tokens.
extern int com_lines;

// Words up to white space, and quoted strings.
const char* COM_ParseExt(const char** data_p, bool crossLines);

// Numbers, words, quoted strings, operators and punctuation, each a token of its own.
const char* COM_ParseExt2(const char** data_p, bool crossLines);
