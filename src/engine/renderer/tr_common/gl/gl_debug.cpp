// OpenGL error checks, markers in the OpenGL debug stream, and the messages that come out of it.
#include "renderer/tr_common/gl/gl_debug.h"

#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/gl/window_system.h"

#include <GL/glew.h>

#include <cstring>
#include <iterator>
#include <span>

namespace {

// Reports OpenGL trouble in two ways: by polling glGetError, and through a callback that receives
// the driver's debug messages. Both look codes up in tables of these pairs. Markers travel the
// other way, into the debug stream, and since they carry the type OTHER they can come back through
// the callback when r_glDebugMode lets that type pass.
struct EnumName {
    GLenum value;
    const char* name;
};

constexpr EnumName ERROR_NAMES[] = {
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {GL_STACK_OVERFLOW, "GL_STACK_OVERFLOW"},
    {GL_STACK_UNDERFLOW, "GL_STACK_UNDERFLOW"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {GL_TABLE_TOO_LARGE, "GL_TABLE_TOO_LARGE"},
};

// In the order in which r_glDebugMode selects them, from 1.
constexpr EnumName debugTypes[] = {
    {GL_DEBUG_TYPE_ERROR_ARB, "DEBUG_TYPE_ERROR"},
    {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR_ARB, "DEBUG_TYPE_DEPRECATED_BEHAVIOR"},
    {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR_ARB, "DEBUG_TYPE_UNDEFINED_BEHAVIOR"},
    {GL_DEBUG_TYPE_PORTABILITY_ARB, "DEBUG_TYPE_PORTABILITY"},
    {GL_DEBUG_TYPE_PERFORMANCE_ARB, "DEBUG_TYPE_PERFORMANCE"},
    {GL_DEBUG_TYPE_OTHER_ARB, "DEBUG_TYPE_OTHER"},
};

constexpr EnumName SEVERITY_NAMES[] = {
    {GL_DEBUG_SEVERITY_HIGH_ARB, "high"},
    {GL_DEBUG_SEVERITY_MEDIUM_ARB, "med"},
    {GL_DEBUG_SEVERITY_LOW_ARB, "low"},
};

// Searches in order and hands back the fallback for an unlisted value, so an unknown code is still
// logged.
std::string NameOf(GLenum value, std::span<const EnumName> names, std::string otherwise)
{
    for (const EnumName& entry : names) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return otherwise;
}

// Asked for each message, so a new r_glDebugMode takes effect without installing the callback
// again.
bool WantsDebugMessages(GLenum type)
{
    const int mode = r_glDebugMode->integer;
    // With six types, mode 2 reads entry 1, deprecated behaviour, while 7 passes everything. The
    // size test comes first and keeps the index inside the table.
    return mode > 0 && (mode > std::ssize(debugTypes) || debugTypes[mode - 1].value == type);
}

void GLAPIENTRY GLimp_DebugCallback(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum severity, GLsizei /*length*/,
                                    const GLchar* message, const void* /*user*/)
{
    if (WantsDebugMessages(type)) {
        glConfigLog.Warn("%s: severity: %s msg: %s", NameOf(type, debugTypes, "DEBUG_TYPE_UNKNOWN"),
                         NameOf(severity, SEVERITY_NAMES, "none"), message);
    }
}

} // namespace

void GL_CheckErrors_(const char* file, int line)
{
    if (r_ignoreGLErrors->integer) {
        return;
    }
    // Each glGetError call returns and clears one error flag, and several may be set, so it is
    // called until none is left.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        Log::Warn("OpenGL error %s detected at %s:%d", NameOf(error, ERROR_NAMES, Str::Format("0x%X", error)), file,
                  line);
    }
}

void GL_EnableDebugOutput()
{
    glDebugMessageCallbackARB(GLimp_DebugCallback, nullptr);
    // Makes the driver call back on the thread that issued the OpenGL call, before that call
    // returns.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
}

bool GLimp_LoggingComments()
{
    // The extension must be present, as GLimp_LogComment calls one of its functions.
    return r_logFile->integer && GLEW_ARB_debug_output && GLimp_HoldsContext();
}

void GLimp_LogComment(const char* text)
{
    if (GLimp_LoggingComments()) {
        // Longer text is cut, because OpenGL rejects a message that reaches the driver's length
        // limit.
        constexpr size_t LONGEST_COMMENT = 4095;
        glDebugMessageInsertARB(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_OTHER_ARB, 0,
                                GL_DEBUG_SEVERITY_MEDIUM_ARB, static_cast<GLsizei>(strnlen(text, LONGEST_COMMENT)),
                                text);
    }
}
