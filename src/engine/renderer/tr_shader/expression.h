// Arithmetic expressions of material scripts in their postfix form, and the lookup tables they read.
#pragma once

#include "renderer/tr_common/shares/material_globals.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int MAX_EXPRESSION_OPS = 32;
// The size of a material's, table's or skin's name, terminator included.
inline constexpr int MATERIAL_NAME_SIZE = 64;

enum class opcode_t : int32_t {
    Bad,

    And,
    Or,
    GreaterEqual,
    LessEqual,
    Equal,
    NotEqual,
    Add,
    Subtract,
    Divide,
    Remainder,
    Multiply,
    Negate,
    Less,
    Greater,

    OpenParenthesis,
    CloseParenthesis,
    OpenBracket,
    CloseBracket,

    Constant,
    Time,
    Parm0,
    Parm1,
    Parm2,
    Parm3,
    Parm4,
    Parm5,
    Parm6,
    Parm7,
    Parm8,
    Parm9,
    Parm10,
    Parm11,
    Global0,
    Global1,
    Global2,
    Global3,
    Global4,
    Global5,
    Global6,
    Global7,
    FragmentShaders,
    FrameBufferObjects,
    Sound,
    Distance,

    Table,
};

constexpr bool IsOperand(opcode_t opcode)
{
    return opcode >= opcode_t::Constant && opcode <= opcode_t::Distance;
}

struct expOperation_t {
    opcode_t type = opcode_t::Bad;
    float value = 0; // a constant's number, or a lookup's position in tr.shaderTables
};

struct expression_t {
    std::array<expOperation_t, MAX_EXPRESSION_OPS> ops{};
    uint8_t numOps = 0;
    bool active = false; // parsed without error; an inactive expression evaluates to the caller's default
};

// A "table" block of a script. The lookup argument runs from 0 to 1 over the values.
struct shaderTable_t {
    char name[MATERIAL_NAME_SIZE] = {};
    uint16_t index = 0;
    bool clamp = false; // hold the end values outside the range, in place of repeating
    bool snap = false;  // do not interpolate between values
    const float* values = nullptr;
    uint16_t numValues = 0;
    shaderTable_t* next = nullptr; // in its hash bucket
};

// How scripts write an operator or variable.
std::string_view OpcodeText(opcode_t opcode);

// Parses one expression, up to and including the next line feed or comma. Problems are warnings that name
// `materialName`. True when a comma ended it, so that the line goes on.
bool ParseExpression(const char** text, expression_t* expression, std::string_view materialName);

// What the warnings of an expression name when it belongs to no material.
inline constexpr const char* NO_MATERIAL_NAME = "dummy";
