// Compiles and links GLSL, and reports what the driver has to say when that fails.

#pragma once

#include "renderer/gl_shader/text.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Returns a GL shader object, which the caller owns. On failure: logs source and log, and throws ShaderException.
uint32_t CompileShader(std::string_view programName, const std::string& body,
                       std::initializer_list<const GLHeader*> headers, uint32_t type);

// Links the shader objects into `program`, with the attributes at their fixed locations. Throws ShaderException.
void LinkProgram(uint32_t program, std::initializer_list<uint32_t> shaders);

bool IsProgramLinked(uint32_t program);

// Warns with the log of a shader or program object.
void PrintInfoLog(uint32_t object);

// The source with line numbers as the compiler counts them: anew from each "#line 0".
std::string NumberedListing(std::string_view source);
