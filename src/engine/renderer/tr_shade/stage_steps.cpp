// The steps that the stage iterators and the stage renderers share.
#include "renderer/tr_shade/stage_steps.h"

#include <cmath>

#include "renderer/gl_shader/base.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"

namespace {

// Picks the culling from the material, the batch's own two-sided flag and the entity. RF_SWAPCULL
// exchanges front and back; a two-sided result has no sides to exchange and passes through
// unchanged.
cullType_t BatchCullType()
{
    // A sprite always faces the viewer; its winding only tells the order in which its corners were given.
    if (tess.surfaceShader->autoSpriteMode != autoSpriteMode_t::None) {
        return CULL_TWO_SIDED;
    }

    const cullType_t cullType = tess.twoSided ? CULL_TWO_SIDED : tess.surfaceShader->cullType;
    const bool swapped = backEnd.activeEntity && (backEnd.activeEntity->renderFlags & RF_SWAPCULL);
    if (!swapped || cullType == CULL_TWO_SIDED) {
        return cullType;
    }
    return cullType == CULL_FRONT_SIDED ? CULL_BACK_SIDED : CULL_FRONT_SIDED;
}

} // namespace

// The flag is copied from the material here, so the destructor disables just what this object
// enabled, even if tess.surfaceShader has changed by then.
ScopedMaterialRasterState::ScopedMaterialRasterState() : polygonOffset(tess.surfaceShader->polygonOffset)
{
    // The culling outlasts the scope: the destructor undoes only the polygon offset.
    GL_Cull(BatchCullType());
    if (polygonOffset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        GL_SetPolygonOffset(r_offsetFactor->value, r_offsetUnits->value);
    }
}

ScopedMaterialRasterState::~ScopedMaterialRasterState()
{
    if (polygonOffset) {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

bool IsStageConditionMet(const shaderStage_t& stage)
{
    // An unset or malformed "if" evaluates to 1, so the stage is drawn. NaN compares unequal to 0
    // and therefore needs its own test.
    const float condition = RB_EvalExpression(stage.ifExp, 1);
    return condition != 0 && !std::isnan(condition);
}

image_t* AnimatedImage(const textureBundle_t& bundle)
{
    // With 4 images at speed 10, time 1.5 gives frame 15, and 15 mod 4 selects image 3. The
    // remainder is taken before the cast, so a long-running clock can't overflow the int.
    const float frames = backEnd.scene.floatTime * bundle.imageAnimationSpeed;
    if (bundle.numImageAnimations <= 1 || !std::isfinite(frames) || frames < 0) {
        return bundle.image[0];
    }
    return bundle.image[static_cast<int>(std::fmod(frames, static_cast<float>(bundle.numImageAnimations)))];
}

float DeformTime()
{
    return backEnd.scene.floatTime - (backEnd.activeEntity ? backEnd.activeEntity->shaderTime : 0);
}

glm::vec3 ReflectionPosition()
{
    const trRefEntity_t* entity = backEnd.activeEntity;
    return entity && entity != &tr.worldEntity ? entity->origin : backEnd.view.orientation.origin;
}

bool UsesVertexSkinning()
{
    return glConfig2.gpuSkinning && tess.gpuSkinning;
}

bool UsesVertexSprites()
{
    return tess.surfaceShader->autoSpriteMode != autoSpriteMode_t::None && !UsesVertexSkinning() &&
           !tess.gpuVertexAnimation;
}

std::span<const glm::vec4> BatchBones()
{
    // The bones are viewed in place as one flat run of vectors, starting at the first bone's
    // rotation. The span owns nothing and shows whatever tess.bones holds when it is read.
    constexpr size_t VECTORS_PER_BONE = sizeof(tessBone_t) / sizeof(glm::vec4);
    return {&tess.bones[0].rotation, tess.numBones * VECTORS_PER_BONE};
}

void DrawBatch(const GLShader& program)
{
    // The attribute set depends on the program variant in use, so the macros must be chosen and
    // the program bound before this call.
    GL_VertexAttribsState(program.GetActiveVertexAttribs());
    Tess_DrawElements();
    GL_CheckErrors();
}
