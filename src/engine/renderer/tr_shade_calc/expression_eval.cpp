// Evaluates material expressions. This runs for every stage drawn and allocates nothing.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/shader.h"

namespace {

using enum opcode_t;

// The value of the Sound variable, the same at all times.
constexpr float SOUND_LEVEL = 0.5f;

// `position` is a whole number of any size.
float TableEntry(const shaderTable_t& table, double position)
{
    // Callers must rule out an empty table first: with a count of 0 there is no valid entry to
    // return.
    const double count = table.numValues;
    // In a table of 4, position 5 reads entry 3 when clamped and entry 1 when wrapped. std::fmod
    // keeps the sign of the position, so -1 stays -1 and the next line moves it up to entry 3.
    position = table.clamp ? std::clamp(position, 0.0, count - 1) : std::fmod(position, count);
    return table.values[static_cast<int>(position < 0 ? position + count : position)];
}

// None when there is no such table, it is empty, or the argument is no finite position in it.
std::optional<float> LookUp(float tableNumber, float argument)
{
    // Phrased as a negated range test so that NaN is rejected too; the cast to an index below
    // relies on it.
    if (!(tableNumber >= 0 && tableNumber < static_cast<float>(tr.numTables))) {
        return std::nullopt;
    }
    const shaderTable_t& table = *tr.shaderTables[static_cast<int>(tableNumber)];
    // An argument of 1 spans the whole table. With 4 values, 0.375 gives position 1.5, which is
    // halfway between entries 1 and 2, or just entry 1 if the table snaps.
    const float position = table.numValues * argument;
    if (table.numValues == 0 || !std::isfinite(position)) {
        return std::nullopt;
    }

    // Kept as a double because a large float can't represent index + 1 exactly.
    const double index = std::trunc(position);
    const float value = TableEntry(table, index);
    return table.snap ? value : value + (TableEntry(table, index + 1) - value) * (position - std::floor(position));
}

// Dividing by zero leaves the dividend as it is.
float ApplyBinary(opcode_t opcode, float a, float b)
{
    // Comparisons and logic yield 1 or 0, so their results can be used in further arithmetic.
    switch (opcode) {
    case And:
        return a != 0 && b != 0;
    case Or:
        return a != 0 || b != 0;
    case GreaterEqual:
        return a >= b;
    case LessEqual:
        return a <= b;
    case Equal:
        return a == b;
    case NotEqual:
        return a != b;
    case Less:
        return a < b;
    case Greater:
        return a > b;
    case Add:
        return a + b;
    case Subtract:
        return a - b;
    case Multiply:
        return a * b;
    case Divide:
        return b == 0 ? a : a / b;
    case Remainder:
        // Both operands lose their fractions first: 7.9 and 3.2 give 7 mod 3, which is 1. A
        // divisor such as 0.5 truncates to 0 and returns the dividend with its fraction intact.
        return std::trunc(b) == 0 ? a : std::fmod(std::trunc(a), std::trunc(b));
    default:
        return 0;
    }
}

void WarnMissingOperand(opcode_t opcode, const char* materialName)
{
    // Without a given name the warning uses the batch's material, and the placeholder if there is
    // no batch material either.
    if (!materialName) {
        materialName = tess.surfaceShader ? tess.surfaceShader->name : NO_MATERIAL_NAME;
    }
    if (opcode == Negate) {
        Log::Warn("shader %s has numOps < 1 for unary - operator", materialName);
    } else if (opcode == Table) {
        Log::Warn("shader %s has numOps < 1 for table operator", materialName);
    } else {
        Log::Warn("shader %s has numOps < 2 for binary operator %s", materialName, OpcodeText(opcode));
    }
}

// Runs the operations as a postfix program on a small stack. The sequence 2, 3, 4, Multiply, Add
// leaves 2 and 12 after the product and 14 after the sum. None tells the caller to use its
// default.
std::optional<float> Evaluate(const expression_t& expression, const char* materialName)
{
    // An operation adds at most one entry, so this size suffices for up to MAX_EXPRESSION_OPS
    // operations. The array is not initialised; only entries already pushed may be read.
    std::array<float, MAX_EXPRESSION_OPS> stack;
    int depth = 0;
    for (const expOperation_t& op : std::span(expression.ops).first(expression.numOps)) {
        if (op.type == Bad) {
            return std::nullopt;
        }
        if (IsOperand(op.type)) {
            stack[depth++] = GetOpValue(op);
            continue;
        }

        const int operands = op.type == Negate || op.type == Table ? 1 : 2;
        if (depth < operands) {
            WarnMissingOperand(op.type, materialName);
            return std::nullopt;
        }
        // A binary operation drops one entry, a unary one none. Afterwards the left or only
        // operand is at the top and is overwritten by the result, while a right operand still lies
        // just above it, at stack[depth].
        depth -= operands - 1;
        float& top = stack[depth - 1];
        if (operands == 2) {
            top = ApplyBinary(op.type, top, stack[depth]);
        } else if (op.type == Negate) {
            top = -top;
        } else if (const std::optional<float> value = LookUp(op.value, top)) {
            top = *value;
        } else {
            return std::nullopt;
        }
    }
    // Of surplus operands, the first one counts.
    return depth > 0 ? std::optional(stack[0]) : std::nullopt;
}

} // namespace

glm::vec4 RB_ParameterColor()
{
    // The light takes precedence over the entity. Its colour is used unscaled and may exceed 1,
    // whereas the entity's is divided by 255.
    if (backEnd.activeLight) {
        return {backEnd.activeLight->color, 1};
    }
    return backEnd.activeEntity ? glm::vec4(backEnd.activeEntity->color) / 255.0f : glm::vec4(1);
}

float GetOpValue(const expOperation_t& op)
{
    switch (op.type) {
    case Constant:
        return op.value;
    case Time:
        return backEnd.scene.floatTime;
    case Parm0:
    case Parm1:
    case Parm2:
    case Parm3:
        // Relies on Parm0 to Parm3 being consecutive in opcode_t: the distance from Parm0 is the
        // component's index.
        return RB_ParameterColor()[static_cast<int>(op.type) - static_cast<int>(Parm0)];
    case Parm4:
        // Negated so that adding it to Time gives the time since the entity's material time, the
        // same value as DeformTime.
        return backEnd.activeEntity ? -backEnd.activeEntity->shaderTime : 0;
    case Sound:
        return SOUND_LEVEL;
    case Distance:
        return 0;
    default:
        // Scripts may name the remaining variables, but nothing sets them.
        return IsOperand(op.type) ? 1 : 0;
    }
}

float RB_EvalExpression(const expression_t& expression, float defaultValue, const char* materialName)
{
    // The default also replaces a failed table lookup. A NaN that comes out of the arithmetic is a
    // result like any other and reaches the caller.
    return expression.active ? Evaluate(expression, materialName).value_or(defaultValue) : defaultValue;
}
