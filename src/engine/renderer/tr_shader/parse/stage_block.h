// One stage block of a material definition while it is being read, and the groups of keywords that work on it.
#pragma once

#include <string>
#include <string_view>

#include "renderer/tr_shader/parse/reader.h"
#include "renderer/tr_shader/shader.h"

struct StageBlock {
    MaterialReader& reader;
    shader_t& material;
    shaderStage_t& stage;

    std::string keyword = {}; // the current one, as written
    bool failed = false;      // the whole material is unusable

    // Loaded when the block closes, so that options apply wherever they stand.
    std::string pendingColorMap = {};

    uint32_t stateBits = GLS_DEPTH_WRITE;
    bool depthWriteExplicit = false; // blending then leaves it on

    void SetStateField(uint32_t mask, uint32_t bits) { stateBits = (stateBits & ~mask) | bits; }

    // Warns as MaterialReader::Warn does and gives the material up.
    template <typename... Args>
    void Fail(std::string_view format, const Args&... args)
    {
        reader.Warn(format, args...);
        failed = true;
    }
};

struct StageKeyword {
    std::string_view name;
    void (*parse)(StageBlock& block);
};

template <size_t Count>
bool RunStageKeyword(const StageKeyword (&table)[Count], StageBlock& block)
{
    const StageKeyword* keyword = FindWord(table, block.keyword);
    if (keyword) {
        keyword->parse(block);
    }
    return keyword != nullptr;
}

// Each reads the current keyword's arguments when it belongs to its group, and returns false when it does not.
bool ParseImageKeyword(StageBlock& block);      // images, their options and the stage type
bool ParseStateKeyword(StageBlock& block);      // blending, depth, alpha test and write masks
bool ParseColorKeyword(StageBlock& block);      // colour and alpha
bool ParseCoordinateKeyword(StageBlock& block); // texture coordinates
bool ParseLightingKeyword(StageBlock& block);   // parameters of the lighting and effect programs

// "blend diffuseMap" and its like, which name the stage's type. False for any other word.
bool ParseBlendStageType(StageBlock& block, std::string_view word);

// Reads from behind the opening brace to the closing one. False, after a warning, when the material cannot be used.
// The stage comes back inactive when vertex lighting leaves it nothing to draw.
bool ParseStage(MaterialReader& reader, shader_t& material, shaderStage_t& stage);

// Applies a wrap keyword, which a leading 's' or 't' restricts to that coordinate. False for any other token.
bool ParseClampType(std::string_view token, wrapType_t& wrap);
