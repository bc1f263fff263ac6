// The renderers of the stages that draw an effect rather than a lit surface.
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade/screen_space.h"
#include "renderer/tr_shade/stage_renderers.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_world/probes.h"
#include "renderer/tr_world/world.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

// For the stages that give no expression of their own.
constexpr float DEFAULT_DEFORM_MAGNITUDE = 1.0f;
constexpr float DEFAULT_REFRACTION_INDEX = 1.0f;
// Liquids use these Fresnel values and the fog density when the stage has no expression for them.
constexpr float DEFAULT_FRESNEL_POWER = 2.0f;
constexpr float DEFAULT_FRESNEL_SCALE = 1.0f;
constexpr float DEFAULT_FRESNEL_BIAS = 0.05f;
constexpr float DEFAULT_FOG_DENSITY = 0.001f;

// A stage without a normal map gets the flat image, so the unit never keeps the texture of an
// earlier draw. The texture matrices in tess must already be those of this stage.
template <typename Program>
void SetUpNormalMap(Program& program, const shaderStage_t& stage, int unit)
{
    image_t* normalMap = stage.Image(BUNDLE_NORMAL);
    GL_BindToUnit(unit, normalMap ? normalMap : tr.flatImage);
    SetNormalScale(program, stage);
    program.SetUniform_TextureMatrix(tess.stageVars.texMatrices[BUNDLE_NORMAL]);
}

// Shows the stage's image, laid over the window, in the stage's colour.
template <typename Program>
void DrawScreenMapped(Program& program, const shaderStage_t& stage)
{
    program.SetUniform_ModelViewProjectionMatrix(glState.ModelViewProjection());
    GL_BindToUnit(TextureUnit::Screen::CURRENT_MAP, AnimatedImage(stage.bundle[BUNDLE_COLOR]));
    // With only positions enabled, the colour set in the next line holds for every vertex. Were
    // the colour array still on, it would be read instead.
    GL_VertexAttribsState(ATTRIB_POSITION);
    glVertexAttrib4fv(ATTRIB_SLOT_COLOR, glm::value_ptr(tess.stageVars.color));
    Tess_DrawElements();
    GL_CheckErrors();
}

// Draws the batch into one main framebuffer with the picture of the other, shifted by this much.
void DrawHazeInto(int framebufferIndex, GLShader_heatHaze& program, float magnitude)
{
    // The two main framebuffers are numbered 0 and 1, so 1 - index names the other one. The target
    // is left bound.
    R_BindFBO(tr.mainFBO[framebufferIndex]);
    GL_BindToUnit(TextureUnit::HeatHaze::CURRENT_MAP, tr.currentRenderImage[1 - framebufferIndex]);
    program.SetUniform_DeformMagnitude(magnitude);
    DrawBatch(program);
}

// What has been drawn so far, in the other main framebuffer's image: a draw that read its own target would pick up the
// pixels it has just written.
image_t* CopyOfPicture()
{
    image_t* copy = tr.currentRenderImage[1 - backEnd.mainFramebufferIndex];
    // Only the viewport of the present view is copied; the rest of the image keeps its old
    // content.
    RB_CopyToImage(*copy, backEnd.view.viewport);
    return copy;
}

// Each value comes from the stage's expression or else from the defaults above. The fog takes the
// stage colour, which must have been computed before the renderer runs.
void SetLiquidOptics(GLShader_liquid& program, const shaderStage_t& stage)
{
    program.SetUniform_RefractionIndex(RB_EvalExpression(stage.refractionIndexExp, DEFAULT_REFRACTION_INDEX));
    program.SetUniform_FresnelPower(RB_EvalExpression(stage.fresnelPowerExp, DEFAULT_FRESNEL_POWER));
    program.SetUniform_FresnelScale(RB_EvalExpression(stage.fresnelScaleExp, DEFAULT_FRESNEL_SCALE));
    program.SetUniform_FresnelBias(RB_EvalExpression(stage.fresnelBiasExp, DEFAULT_FRESNEL_BIAS));
    program.SetUniform_FogDensity(RB_EvalExpression(stage.fogDensityExp, DEFAULT_FOG_DENSITY));
    program.SetUniform_FogColor(tess.stageVars.color);
}

// The highlight takes its light from the grid. An exponent of 0 turns it off.
void SetLiquidHighlight(GLShader_liquid& program, const shaderStage_t& stage)
{
    // The grid exists only with a loaded world, so without one the highlight is turned off and the
    // grid units are left unbound.
    if (!stage.enableSpecularMapping || !tr.world || !tr.lightGrid1Image) {
        program.SetUniform_SpecularExponent(glm::vec2(0));
        return;
    }
    SetSpecularExponent(program, stage);
    program.SetUniform_LightGridOrigin(tr.world->lightGridTextureOrigin);
    program.SetUniform_LightGridScale(tr.world->lightGridTextureScale);
    GL_BindToUnit(TextureUnit::Liquid::LIGHT_GRID1, tr.lightGrid1Image);
    GL_BindToUnit(TextureUnit::Liquid::LIGHT_GRID2, tr.lightGrid2Image);
}

} // namespace

// The macros pick the variant of the program, so they are set before BindProgram, and the uniforms
// go to the variant that it bound. The stage's colour image is bound first and then gives way to
// the nearest probe, if there is one.
void Render_reflection_CB(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_reflection_CB ---\n");
    if (!gl_reflectionShader) {
        return;
    }
    namespace Unit = TextureUnit::Reflection;
    GLShader_reflection& program = *gl_reflectionShader;
    tess.gpuVertexSprite = false;
    GL_State(stage.stateBits);
    SetReliefMacros(program, stage);
    SetVertexMotionMacros(program);
    program.BindProgram(stage.deformIndex);

    program.SetUniform_ViewOrigin(backEnd.view.orientation.origin);
    program.SetUniform_Time(DeformTime());
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);

    // Until probes have been built, the stage's own cube map stands in for them.
    GL_BindToUnit(Unit::COLOR_MAP, stage.Image(BUNDLE_COLOR));
    // The unit must be active here, because the probe's cube map is bound to whichever unit is
    // selected.
    GL_SelectTexture(Unit::COLOR_MAP);
    GL_BindNearestCubeMap(ReflectionPosition());
    SetUpNormalMap(program, stage, Unit::NORMAL_MAP);
    SetUpRelief(program, stage, Unit::HEIGHT_MAP);
    DrawBatch(program);
}

// No vertex motion is set up: the sky is drawn from its plain vertices, with the view origin
// passed along for the program.
void Render_skybox(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_skybox ---\n");
    if (!gl_skyboxShader) {
        return;
    }
    GLShader_skybox& program = *gl_skyboxShader;
    GL_State(stage.stateBits);
    program.BindProgram(stage.deformIndex);
    program.SetUniform_ViewOrigin(backEnd.view.orientation.origin);
    SetTransformUniforms(program);
    GL_BindToUnit(TextureUnit::Skybox::COLOR_MAP, stage.Image(BUNDLE_COLOR));
    DrawBatch(program);
}

// The stage's image is fixed to the window instead of the surface, which acts only as the stencil
// that decides where it shows.
void Render_screen(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_screen ---\n");
    if (!gl_screenShader) {
        return;
    }
    GL_State(stage.stateBits);
    gl_screenShader->BindProgram(stage.deformIndex);
    DrawScreenMapped(*gl_screenShader, stage);
}

void Render_portal(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_portal ---\n");
    if (!gl_portalShader) {
        return;
    }
    GLShader_portal& program = *gl_portalShader;
    GL_State(stage.stateBits);
    program.BindProgram(stage.deformIndex);
    // The range belongs to the shader as a whole, not to the stage. Together with the model-view
    // matrix it lets the program work with the distance to the viewer.
    program.SetUniform_PortalRange(tess.surfaceShader->portalRange);
    program.SetUniform_ModelViewMatrix(glState.ModelView());
    DrawScreenMapped(program, stage);
}

void Render_heatHaze(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_heatHaze ---\n");
    if (!gl_heatHazeShader) {
        return;
    }
    GLShader_heatHaze& program = *gl_heatHazeShader;
    // The choice is made once and kept in tess, so that the macro, the uniforms and the draw agree
    // on it.
    tess.gpuVertexSprite = UsesVertexSprites();
    SetVertexMotionMacros(program);
    program.SetVertexSprite(tess.gpuVertexSprite);
    program.BindProgram(stage.deformIndex);

    if (tess.gpuVertexSprite) {
        SetLocalViewUniforms(program);
    }
    // Time is needed only when the shader has deforms.
    if (tess.surfaceShader->numDeforms > 0) {
        program.SetUniform_Time(DeformTime());
    }
    program.SetUniform_ModelViewMatrixTranspose(glState.ModelView());
    program.SetUniform_ProjectionMatrixTranspose(glState.Projection());
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    SetUpNormalMap(program, stage, TextureUnit::HeatHaze::NORMAL_MAP);

    // No draw may read the image it writes, so the distorted pixels go to the other framebuffer and are copied back.
    // Only the way back blends: the other framebuffer holds leftovers of earlier frames.
    const int current = backEnd.mainFramebufferIndex;
    // Neither pass writes depth or tests alpha.
    const uint32_t stateBits = stage.stateBits & ~(GLS_DEPTH_WRITE | GLS_ALPHA_TEST_MASK);
    GL_State(stateBits & ~GLS_BLEND_MASK);
    // With framebuffer 0 current, this pass reads image 0 and writes the shifted pixels to
    // framebuffer 1.
    DrawHazeInto(1 - current, program, RB_EvalExpression(stage.deformMagnitudeExp, DEFAULT_DEFORM_MAGNITUDE));
    GL_State(stateBits);
    // The way back reads image 1 and writes framebuffer 0. A magnitude of 0 keeps the pixels where
    // they are, so the distortion is not applied twice, and the current framebuffer ends up bound
    // again.
    DrawHazeInto(current, program, 0);
}

void Render_liquid(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_liquid ---\n");
    if (!gl_liquidShader) {
        return;
    }
    namespace Unit = TextureUnit::Liquid;
    GLShader_liquid& program = *gl_liquidShader;
    tess.gpuVertexSprite = false;
    // Blending is off because the program receives the picture behind the liquid as a texture, and
    // depth stays that of the scene below.
    GL_State(stage.stateBits & ~(GLS_BLEND_MASK | GLS_DEPTH_WRITE));
    SetReliefMacros(program, stage);
    program.BindProgram(stage.deformIndex);

    program.SetUniform_ViewOrigin(backEnd.view.orientation.origin);
    // With this matrix and the depth image, the program can find the position of what lies behind
    // the surface.
    program.SetUniform_UnprojectMatrix(RB_UnprojectionMatrix());
    SetTransformUniforms(program);
    SetLiquidOptics(program, stage);
    SetLiquidHighlight(program, stage);

    // The copy has to be taken before the draw, and after all that should be seen through the
    // liquid.
    GL_BindToUnit(Unit::CURRENT_MAP, CopyOfPicture());
    GL_BindToUnit(Unit::PORTAL_MAP, tr.portalRenderImage);
    GL_BindToUnit(Unit::DEPTH_MAP, tr.currentDepthImage);
    SetUpNormalMap(program, stage, Unit::NORMAL_MAP);
    SetUpRelief(program, stage, Unit::HEIGHT_MAP);
    DrawBatch(program);
}
