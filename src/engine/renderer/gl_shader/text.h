// The texts that the GLSL compiler is given: the files, and the headers that are generated from context and cvars.

#pragma once

#include <string>
#include <string_view>
#include <vector>

// A text that the compiler gets ahead of a shader's body.
struct GLHeader {
    std::string name;
    std::string text;
};

enum class ShaderKind { Unknown, BuiltIn, External };

// Where GetShaderText looks. Set by the start-up.
inline ShaderKind shaderKind = ShaderKind::Unknown;

// The directory of the external texts, from the cvar shaderpath; usually empty.
std::string GetShaderPath();

// The text of a file such as "glsl/generic_vp.glsl". Throws ShaderException when there is none.
std::string GetShaderText(const std::string& name);

// Turns CR LF into LF.
void NormalizeShaderText(std::string& text);

// The words of a list of libraries or macros.
std::vector<std::string_view> SplitShaderWords(std::string_view list);

std::string GenVersionDeclaration();
std::string GenCompatHeader();
std::string GenVertexHeader();
std::string GenFragmentHeader();
std::string GenEngineConstants();

// The definitions at the start of every program's body.
std::string GenBuildDefinitions();

// Appends the lines that define HAVE_<name>, if the extension is wanted and built in or supported.
void addExtension(std::string& text, bool enabled, int minGlslVersion, bool supported, std::string_view name);

// Appends a definition that yields to an earlier one.
void AddDefine(std::string& text, std::string_view name, int value);
