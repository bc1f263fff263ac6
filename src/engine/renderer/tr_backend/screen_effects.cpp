// The effects that work on the whole picture of a view: motion blur, ambient occlusion, the world's fog and bloom.
#include "renderer/tr_backend/screen_effects.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/post_process.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_shade/screen_space.h"
#include "renderer/tr_vbo/stamps.h"
#include "renderer/tr_world/world.h"

#include <cmath>

namespace {

// Pixels of the window along each side of one of bloom's.
constexpr int BLOOM_DOWNSCALE = 4;

// The flag says that there is no world, hence the negation.
bool SceneHasWorld()
{
    return !(backEnd.scene.flags & RDF_NOWORLDMODEL);
}

// The parent's effects cover a portal's picture as well.
bool IsMainWorldView()
{
    return SceneHasWorld() && backEnd.view.portalLevel == 0;
}

// The blending bits join the depth bit in one state word, so without an argument the quad replaces
// what it covers. Culling is off, so the winding of the corners does not matter.
void SetFullScreenState(uint32_t blending = 0)
{
    GL_State(GLS_DEPTH_TEST_OFF | blending);
    GL_Cull(CULL_TWO_SIDED);
}

// Under RB_PushPixelProjection.
template <typename Program>
void FillViewport(Program& program)
{
    // The matrix is read at the call, so the caller's pixel projection must still be in force. It
    // maps the view's corners to the edges of clip space, so the same quad also fills a smaller
    // viewport, such as that of a bloom target.
    program.SetUniform_ModelViewProjectionMatrix(glState.ModelViewProjection());
    Tess_InstantQuad(backEnd.view.viewportCorners);
}

// At distance 1.
float PixelSize(float fieldOfView, int pixels)
{
    // The width of the picture plane at distance 1, divided among its pixels: 90 degrees over 1000
    // pixels gives 2 * 1 / 1000 = 0.002.
    return static_cast<float>(2 * std::tan(DegreesToRadians(fieldOfView / 2)) / pixels);
}

// Clears one of bloom's small targets, and makes the view's share of it the viewport.
void BeginBloomTarget(FBO_t& target)
{
    R_BindFBO(&target);
    // glClear obeys the scissor, so it is opened to the whole target first; otherwise the view's
    // scissor could leave old glow at the edges, where a blur would pick it up.
    GL_SetScissor(0, 0, target.width, target.height);
    GL_SetClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const ScreenRect& viewport = backEnd.view.viewport;
    // A viewport of 640 by 480 at x 320 becomes 160 by 120 at x 80. The divisions drop remainders.
    GL_SetViewport(viewport.x / BLOOM_DOWNSCALE, viewport.y / BLOOM_DOWNSCALE, viewport.width / BLOOM_DOWNSCALE,
                   viewport.height / BLOOM_DOWNSCALE);
}

// Each pass reads the image that the one before it drew.
class BloomChain {
public:
    // Has to run before Blur, which takes its first source from the result set here.
    void KeepBrightParts(GLShader_contrast& program)
    {
        BeginBloomTarget(*tr.contrastRenderFBO);
        program.BindProgram(0);
        GL_BindToUnit(TextureUnit::Filter::COLOR_MAP, tr.currentRenderImage[backEnd.mainFramebufferIndex]);
        FillViewport(program);
        result = tr.contrastRenderImage;
    }

    // The two targets alternate, so no pass reads the image it draws into. The turn carries over
    // between calls: with three passes, the first call writes targets 0, 1, 0, and the second
    // starts by reading 0 and writing 1. With no passes the result stays the unblurred bright
    // parts.
    template <typename Program>
    void Blur(Program& program)
    {
        for (int pass = 0; pass < r_bloomPasses->integer; ++pass) {
            FBO_t& target = *tr.bloomRenderFBO[nextTarget];
            BeginBloomTarget(target);
            program.BindProgram(0);
            program.SetUniform_DeformMagnitude(r_bloomBlur->value);
            // The size of one texel in texture coordinates, so that the program can step from a
            // texel to its neighbours.
            program.SetUniform_TexScale(1.0f / glm::vec2(target.width, target.height));
            GL_BindToUnit(TextureUnit::Filter::COLOR_MAP, result);
            FillViewport(program);
            result = tr.bloomRenderImage[nextTarget];
            nextTarget = 1 - nextTarget;
        }
    }

    // Null until KeepBrightParts has run.
    image_t* Result() const { return result; }

private:
    // Points to one of the images in tr; the chain does not own it.
    image_t* result = nullptr;
    int nextTarget = 0;
};

// Returns with a bloom target bound and its small viewport and scissor set. AddToView undoes this
// before it draws.
image_t* DrawGlow()
{
    const ScopedMatrices pixels = RB_PushPixelProjection();
    SetFullScreenState();
    BloomChain chain;
    chain.KeepBrightParts(*gl_contrastShader);
    chain.Blur(*gl_blurXShader);
    chain.Blur(*gl_blurYShader);
    return chain.Result();
}

void AddToView(image_t* image)
{
    R_BindFBO(tr.mainFBO[backEnd.mainFramebufferIndex]);
    // Must come before the pixel projection is pushed, because it loads the view's own projection
    // and would overwrite the flat one.
    SetViewportAndScissor();
    const ScopedMatrices pixels = RB_PushPixelProjection();
    // Both factors are one, so the glow is added to the picture and black leaves a pixel
    // unchanged.
    SetFullScreenState(GLS_SRC_ONE | GLS_DST_ONE);
    gl_screenShader->BindProgram(0);
    GL_BindToUnit(TextureUnit::Screen::CURRENT_MAP, image);
    FillViewport(*gl_screenShader);
}

// A portal's view starts behind its portal, at the viewer's place relative to it: the portal's plane is its near
// plane. The enclosing view's own fog pass fogs the way up to the portal.
glm::vec4 PortalPlane()
{
    if (backEnd.view.portalLevel == 0) {
        return glm::vec4(0);
    }
    const cplane_t& plane = backEnd.view.frustums[0][FRUSTUM_NEAR];
    return {plane.normal, plane.dist};
}

} // namespace

void RB_RenderMotionBlur()
{
    GLimp_LogComment("--- RB_RenderMotionBlur ---\n");
    if (!IsMainWorldView() || !gl_motionblurShader) {
        return;
    }
    SetFullScreenState();
    // Binds the picture before the flip below, which makes the other framebuffer the target. Later
    // passes go on in that one, so anything drawn after the blur lies on top of the blurred
    // picture.
    GL_BindToUnit(TextureUnit::MotionBlur::COLOR_MAP, tr.currentRenderImage[backEnd.mainFramebufferIndex]);
    GL_BindToUnit(TextureUnit::MotionBlur::DEPTH_MAP, tr.currentDepthImage);
    backEnd.mainFramebufferIndex = 1 - backEnd.mainFramebufferIndex;
    R_BindFBO(tr.mainFBO[backEnd.mainFramebufferIndex]);

    gl_motionblurShader->BindProgram(0);
    gl_motionblurShader->SetUniform_blurVec(backEnd.scene.blurVector);
    const glm::mat4& projection = backEnd.view.projectionMatrix;
    // For a symmetric perspective projection these reciprocals are the tangents of half the field
    // of view: 90 degrees gives 1.
    gl_motionblurShader->SetUniform_zFar({1 / projection[0][0], 1 / projection[1][1], backEnd.view.zFar});
    // The corners are already in clip space, so this pass needs neither a pixel projection nor a
    // matrix uniform.
    Tess_InstantQuad(CLIP_SPACE.Corners());
}

void RB_RenderSSAO()
{
    GLimp_LogComment("--- RB_RenderSSAO ---\n");
    if (!IsMainWorldView() || !gl_ssaoShader) {
        return;
    }
    // Multiplies the picture by what the program writes: 1 keeps a pixel and 0.5 halves it. That
    // is why the clear below is white, as the product is then the occlusion itself.
    SetFullScreenState(GLS_SRC_DST_COLOR | GLS_DST_ZERO);
    // A negative setting shows the occlusion alone.
    if (r_ssao->integer < 0) {
        GL_SetClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gl_ssaoShader->BindProgram(0);
    gl_ssaoShader->SetUniform_zFar({PixelSize(backEnd.scene.fovX, glConfig.windowWidth),
                                    PixelSize(backEnd.scene.fovY, glConfig.windowHeight), backEnd.view.zFar});
    GL_BindToUnit(TextureUnit::DepthFilter::DEPTH_MAP, tr.currentDepthImage);
    Tess_InstantQuad(CLIP_SPACE.Corners());
}

// Unlike the other effects of this folder, it also runs for a portal's view, whose fog begins at
// the portal's plane. A negative globalFog means that the world has none, and must be ruled out
// before it serves as an index.
void RB_RenderGlobalFog()
{
    GLimp_LogComment("--- RB_RenderGlobalFog ---\n");
    if (!SceneHasWorld() || r_noFog->integer || !tr.world || tr.world->globalFog < 0 || !gl_fogGlobalShader) {
        return;
    }
    const bspFog_t& fog = tr.world->fogs[tr.world->globalFog];
    GLimp_LogComment("--- RB_RenderGlobalFog( fogNum = %i, originalBrushNumber = %i ) ---\n", tr.world->globalFog,
                     fog.originalBrushNumber);
    // Earlier passes may have left an entity's orientation loaded, while the fog is worked out in
    // world space.
    RB_SetWorldOrientation();
    SetFullScreenState(GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA);

    const orientationr_t& camera = backEnd.view.orientation;
    // The dot product of this vector with a world point (x, y, z, 1) is the point's distance ahead
    // of the camera. With the origin at (100, 0, 0) and a view along x it is (1, 0, 0, -100), so a
    // point at x 150 gives 50. The fog's scale then turns the distance into a texture coordinate.
    const glm::vec4 distanceAhead(camera.axis[0], -glm::dot(camera.origin, camera.axis[0]));
    GLShader_fogGlobal& program = *gl_fogGlobalShader;
    program.BindProgram(0);
    program.SetUniform_ViewOrigin(camera.origin);
    program.SetUniform_FogDistanceVector(distanceAhead * fog.texCoordScale);
    program.SetUniform_Color(fog.color);
    program.SetUniform_ViewMatrix(backEnd.view.world.viewMatrix);
    program.SetUniform_UnprojectMatrix(RB_UnprojectionMatrix());
    program.SetUniform_PortalPlane(PortalPlane());
    GL_BindToUnit(TextureUnit::Fog::COLOR_MAP, tr.fogImage);
    GL_BindToUnit(TextureUnit::Fog::DEPTH_MAP, tr.currentDepthImage);

    const ScopedMatrices pixels = RB_PushPixelProjection();
    FillViewport(program);
}

void RB_RenderBloom()
{
    GLimp_LogComment("--- RB_RenderBloom ---\n");
    if (IsMainWorldView() && !(backEnd.scene.flags & RDF_NOBLOOM) && r_bloom->integer && gl_screenShader) {
        // DrawGlow has returned, and so popped its matrices, before AddToView sets up the view
        // again.
        AddToView(DrawGlow());
    }
}
