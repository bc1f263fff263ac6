// Compiles and links GLSL, and reports what the driver has to say when that fails.

#include "renderer/gl_shader/compiler.h"

#include "core/log/log.h"
#include "renderer/gl_shader/base.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"

#include <GL/glew.h>

#include <algorithm>

namespace {

// Reads one of the texts that GL keeps for an object, by its pair of query functions.
std::string QueryText(GLuint object, GLenum lengthName, PFNGLGETSHADERIVPROC getLength,
                      PFNGLGETSHADERINFOLOGPROC getText)
{
    GLint capacity = 0;
    getLength(object, lengthName, &capacity);
    // GL counts the terminating null in the length and reports 0 for no text; one byte at least
    // leaves room for the terminator in both cases.
    std::string text(static_cast<size_t>(std::max(capacity, 1)), '\0');

    GLsizei length = 0;
    getText(object, static_cast<GLsizei>(text.size()), &length, text.data());
    // The returned length leaves out the terminator, so this cuts it off.
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

// GL reads the headers, in the order given, and then the body as one continuous text. The header
// with the #version line therefore has to come first.
uint32_t CompileShader(std::string_view programName, const std::string& body,
                       std::initializer_list<const GLHeader*> headers, uint32_t type)
{
    std::vector<const GLchar*> texts;
    std::vector<GLint> lengths;
    const auto add = [&](const std::string& text) {
        // Only pointers are kept here, which is enough because the headers and the body outlive
        // glShaderSource, and GL copies the text in that call.
        texts.push_back(text.data());
        lengths.push_back(static_cast<GLint>(text.size()));
    };
    for (const GLHeader* header : headers) {
        add(header->text);
    }
    add(body);

    const GLuint shader = glCreateShader(type);
    GL_CheckErrors();
    glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), lengths.data());
    glCompileShader(shader);
    GL_CheckErrors();

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) {
        return shader;
    }

    // Reading the source back from GL gives the joined text, headers included, which is what the
    // driver's messages refer to.
    const std::string source = QueryText(shader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
    Log::Warn("Source for shader program %s:\n%s", programName, NumberedListing(source));
    PrintInfoLog(shader);
    // The caller never receives this name, so it is deleted before the throw, but after the log
    // has been read from it.
    glDeleteShader(shader);
    ThrowShaderError(
        Str::Format("Couldn't compile %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment", programName));
}

void LinkProgram(uint32_t program, std::initializer_list<uint32_t> shaders)
{
    for (const GLuint shader : shaders) {
        glAttachShader(program, shader);
    }
    // GL applies these bindings at link time, so they have to precede glLinkProgram. The position
    // in attributeNames is the location in every program, so one vertex layout fits them all.
    for (GLuint location = 0; location < attributeNames.size(); location++) {
        glBindAttribLocation(program, location, attributeNames[location]);
    }
    // This hint also counts only when it is set before linking; it prepares the program for
    // ProgramBinaryCache::Save.
    if (glConfig2.programBinaries) {
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }

    glLinkProgram(program);
    if (!IsProgramLinked(program)) {
        // The program object stays with the caller, also after a failure.
        PrintInfoLog(program);
        ThrowShaderError("Shaders failed to link!");
    }
}

bool IsProgramLinked(uint32_t program)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked != GL_FALSE;
}

void PrintInfoLog(uint32_t object)
{
    const auto print = [](std::string_view title, const std::string& log) {
        Log::Warn("%s%s%s", title, log.empty() ? "" : "\n", log);
    };

    if (glIsShader(object)) {
        print("Compile log:", QueryText(object, GL_INFO_LOG_LENGTH, glGetShaderiv, glGetShaderInfoLog));
    } else if (glIsProgram(object)) {
        print("Link log:", QueryText(object, GL_INFO_LOG_LENGTH, glGetProgramiv, glGetProgramInfoLog));
    } else {
        Log::Warn("object is not a shader or program\n");
    }
}

std::string NumberedListing(std::string_view source)
{
    std::string listing;
    int number = 0;
    for (size_t end = source.find('\n'); end != std::string_view::npos; end = source.find('\n')) {
        const std::string_view line = source.substr(0, end);
        if (line == "#line 0") {
            number = 0;
        }
        listing += Str::Format("%4d: %s\n", number++, line);
        source.remove_prefix(end + 1);
    }
    return listing;
}
