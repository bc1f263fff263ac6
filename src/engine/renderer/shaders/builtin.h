// The GLSL files of this folder, embedded in the program. A file serves its own name, or the names that texts.cmake
// gives it.
//
// Every text has to compile as GLSL 1.20, 1.50 and 4.50, with the macros of gl_shader/headers.cpp. Uniforms must have
// no initialisers.

#pragma once

#include <string_view>
#include <unordered_map>

// From names such as "glsl/generic_vp.glsl" to texts.
const std::unordered_map<std::string_view, const char*>& BuiltInShaders();

// Null when there is no such text.
const char* GetInternalShader(std::string_view name);
