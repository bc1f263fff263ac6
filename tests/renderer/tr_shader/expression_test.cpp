// Material expressions, from their text to their value.
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/material_test.h"

using testing::HasSubstr;

namespace {

// Parses material expressions and evaluates them, checking the value together with the warnings
// logged on the way. Evaluate does both steps with this default, a value none of the expressions
// yields, so seeing it means that the expression had no usable result. Time, light and entity come
// from backEnd, which the tests fill before evaluating.
constexpr float DEFAULT = -77;

class ExpressionTest : public MaterialTest {
protected:
    ExpressionTest()
    {
        // Ramp wraps and blends its entries: 0.25 of two entries is position 0.5, halfway from 0
        // to 10. Held stops at its ends, and steps takes an entry without blending.
        Load({{"scripts/t.shader", "table ramp { { 0, 10 } }\n table held { clamp { 0, 10 } }\n"
                                   "table steps { snap { 1, 2, 3, 4 } }\n table empty { }\n"}});
    }

    static float Evaluate(const std::string& text)
    {
        const char* cursor = text.c_str();
        expression_t expression;
        ParseExpression(&cursor, &expression, "m");
        return RB_EvalExpression(expression, DEFAULT);
    }
};

TEST_F(ExpressionTest, GivesTheExpectedValuesAndWarnings)
{
    // Ends up with 15 operands, 14 additions and one negation, 30 operations in all, with the
    // value -1 + 14 = 13. One more operand is too many.
    std::string longest = "- 1";
    for (int i = 0; i < 14; ++i) {
        longest += " + 1";
    }

    const struct {
        std::string text;
        float value;
        std::string warning = "";
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"( 1 + 2 ) * 3", 9},
        {"8-2-1", 5},
        {"- 1 + 2", 1},
        {"2 - - 1", 3},
        {"1 < 2 && 3 > 4", 0},
        {"1 || 0 && 0", 1},
        {"2 >= 2 == 1 <= 0", 0},
        {"1 != 2", 1},
        {"5 % 3", 2},
        {"-7.9 % 4", -3},
        {"5 % 0.5", 5},
        {"1e10 % -1", 0},
        {"3 / 0", 3},
        {".5e+1 /* two */ * 2 // three", 10},
        {"TIME * 2", 5},
        {"sound + distance + global3 + parm11 + c", 2.5f},
        {"4 5", 4},
        {"1, 2", 1},
        {"1\n+ 2", 1},
        {"ramp[0.25]", 5},
        {"ramp[-0.75]", 5},
        {"RAMP[0.25] - 1", 4},
        {"held[2]", 10},
        {"held[-1e30]", 0},
        {"ramp[1e30]", 0},
        {"steps[time + 0.1]", 3},
        {"ramp[1e30 * 1e30]", DEFAULT},
        {"empty[0]", DEFAULT},
        {"900 * 0 + 900 table[0]", DEFAULT},
        {"", DEFAULT},
        {longest, 13},
        {longest + " 1", DEFAULT, "too many arithmetic expression operations in shader 'm'"},
        {"1 )", DEFAULT, "invalid infix expression in shader 'm'"},
        {"1 + what 2", 3, "unknown token 'what' for arithmetic expression in shader 'm'"},
        {"1 +", DEFAULT, "shader dummy has numOps < 2 for binary operator +"},
        {"-", DEFAULT, "shader dummy has numOps < 1 for unary - operator"},
        {"ramp", DEFAULT, "shader dummy has numOps < 1 for table operator"},
    };

    backEnd.scene.floatTime = 2.5f;
    for (const auto& [text, value, warning] : cases) {
        EXPECT_FLOAT_EQ(Evaluate(text), value) << text;
        // Taking the log empties it, so each case sees its own warnings only.
        EXPECT_EQ(log.Take(), warning.empty() ? "" : "^3Warn: " + warning + "\n") << text;
    }
}

TEST_F(ExpressionTest, ParametersComeFromTheLightThenFromTheEntity)
{
    // With neither light nor entity, the colour parameters are 1 and parm4 is 0: 1 + 1 + 0.
    EXPECT_EQ(Evaluate("parm0 + parm3 + parm4"), 2);

    trRefEntity_t entity{};
    entity.color = {0, 51, 0, 102};
    entity.shaderTime = 3;
    backEnd.activeEntity = &entity;
    // Colour bytes become fractions, 51 / 255 = 0.2, and parm4 is the negated shader time.
    EXPECT_FLOAT_EQ(Evaluate("parm1"), 0.2f);
    EXPECT_FLOAT_EQ(Evaluate("parm3"), 0.4f);
    EXPECT_EQ(Evaluate("parm4"), -3);

    trRefLight_t light{};
    light.color = {0, 2, 0};
    backEnd.activeLight = &light;
    // The light's green 2 plus an alpha of 1. The entity is still set, and its alpha would have
    // given 2.4.
    EXPECT_EQ(Evaluate("parm1 + parm3"), 3);
}

TEST_F(ExpressionTest, ConsoleCommandReportsOperationsAndResult)
{
    // The two operands count as operations as well as the plus sign.
    EXPECT_THAT(Run(R_ShaderExp_f, {"shaderexp", "1", "+", "2"}), HasSubstr("\n3 total ops\n3.000000 result\n"));
    EXPECT_THAT(Run(R_ShaderExp_f, {"shaderexp", "x"}), HasSubstr("in shader 'dummy'"));
}

} // namespace
