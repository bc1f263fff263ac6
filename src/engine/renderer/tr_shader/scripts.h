// The material scripts: their text, an index of the definitions in it, and their tables.
#pragma once

#include <string_view>

struct shaderTable_t;

// Forgets all scripts and tables, then reads "scripts/*.shader". Definitions are only indexed, not parsed. Of several
// with one name, the first one of the file listed last holds.
void ScanAndLoadShaderFiles();

// The text just behind the name of a definition; null when no script has one.
const char* FindShaderInShaderText(std::string_view name);

// Null when no script defines it.
const shaderTable_t* R_FindShaderTable(std::string_view name);
