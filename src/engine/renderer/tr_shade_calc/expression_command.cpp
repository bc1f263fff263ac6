// The console command "shaderexp", which evaluates an expression with the back end's variables.
#include <string>

#include "core/log/log.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/expression.h"
#include "renderer/tr_shader/listing_rules.h"

void R_ShaderExp_f()
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    log.Notice(OPENING_RULE);

    std::string text;
    for (int i = 1; i < ri.Cmd_Argc(); ++i) {
        text.append(i > 1 ? " " : "").append(ri.Cmd_Argv(i));
    }
    const char* cursor = text.c_str();
    expression_t expression;
    ParseExpression(&cursor, &expression, NO_MATERIAL_NAME);
    log.Notice("%i total ops", static_cast<int>(expression.numOps));

    // The variables are the back end's.
    R_FinishPendingCommands();
    log.Notice("%f result", RB_EvalExpression(expression, 0, NO_MATERIAL_NAME));
    log.Notice(CLOSING_RULE);
}
