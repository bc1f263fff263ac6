// OpenGL error checks, and markers in the OpenGL debug stream.
#pragma once

#include "core/text/format.h"
#include "renderer/tr_common/globals/globals.h"

// Warns about every pending OpenGL error, unless r_ignoreGLErrors is set. The caller must hold the context.
void GL_CheckErrors_(const char* file, int line);

// The check to use after OpenGL work. With a render thread, errors are only collected when a frame begins.
#define GL_CheckErrors() (glConfig.renderThreadOn ? void() : GL_CheckErrors_(__FILE__, __LINE__))

// Has the driver's debug messages logged, as far as r_glDebugMode selects them. Needs ARB_debug_output.
void GL_EnableDebugOutput();

// Whether markers are wanted (r_logFile) and this thread can write them.
bool GLimp_LoggingComments();

// Writes a marker into the OpenGL debug stream when GLimp_LoggingComments().
void GLimp_LogComment(const char* text);

// The same with a format, which costs nothing otherwise.
template <typename First, typename... Rest>
void GLimp_LogComment(const char* format, const First& first, const Rest&... rest)
{
    if (GLimp_LoggingComments()) {
        GLimp_LogComment(Str::Format(format, first, rest...).c_str());
    }
}
