// Creates, checks, lists and deletes the framebuffer objects.
#include "renderer/tr_fbo.h"

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/format.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"

#include <span>

namespace {

// Builds the renderer's render targets from images that already exist, and keeps a record of them
// in tr.fbos. R_InitFBOs runs CreateTarget for each image: it makes a record through R_CreateFBO,
// binds it, attaches colour and perhaps depth, then checks it. The attach functions work on
// whichever framebuffer is bound, so binding has to come before them. The first tr.numFBOs entries
// of tr.fbos are the ones in use, and both the listing and the shutdown walk exactly that range.
std::span<FBO_t* const> AllFBOs()
{
    return std::span(tr.fbos).first(tr.numFBOs);
}

// The limit is exclusive: with a maximum of 8, indexes 0 to 7 pass.
bool IsColorAttachment(int index)
{
    return index >= 0 && index < glConfig2.colorAttachmentsMax;
}

// A format for the name and the status.
const char* IncompleteWarning(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "R_CheckFBO: (%s) Framebuffer incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "R_CheckFBO: (%s) Framebuffer incomplete, missing attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "R_CheckFBO: (%s) Framebuffer incomplete, missing draw buffer";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "R_CheckFBO: (%s) Framebuffer incomplete, missing read buffer";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "R_CheckFBO: (%s) Unsupported framebuffer format";
    // Only this text prints the status itself, as no case above has put it into words.
    default:
        return "R_CheckFBO: (%s) unknown error 0x%X";
    }
}

// One texture serves as both depth and stencil, so it needs a format that packs the two. The
// framebuffer record keeps no trace of it, and R_ShutdownFBOs leaves the texture alone.
void AttachDepthStencil(const image_t& image)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, image.glTextureName, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, image.glTextureName, 0);
}

// The framebuffer must be bound already, as the last step attaches to the bound one. The
// renderbuffer takes the framebuffer's size, and its name goes into the record so that
// R_ShutdownFBOs can delete it.
void AttachDepthRenderbuffer(FBO_t& fbo, GLenum format)
{
    fbo.depthFormat = format;
    glGenRenderbuffers(1, &fbo.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, fbo.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, fbo.width, fbo.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fbo.depthBuffer);
    GL_CheckErrors();
}

// Scene shares tr.currentDepthImage, depth and stencil alike; Own makes a 24-bit depth
// renderbuffer without stencil for that one framebuffer.
enum class Depth { None, Scene, Own };

// A framebuffer that draws into the whole of an image, or of its first layer.
FBO_t* CreateTarget(std::string_view name, const image_t* color, Depth depth = Depth::None)
{
    // The size comes from the image, so the image must exist by now and colour and depth cover the
    // same area.
    FBO_t* fbo = R_CreateFBO(name, color->width, color->height);
    R_BindFBO(fbo);
    if (color->type == GL_TEXTURE_3D) {
        R_AttachFBOTexture3D(color->glTextureName, 0, 0);
    } else {
        R_AttachFBOTexture2D(GL_TEXTURE_2D, color->glTextureName, 0);
    }
    if (depth == Depth::Scene) {
        AttachDepthStencil(*tr.currentDepthImage);
    } else if (depth == Depth::Own) {
        AttachDepthRenderbuffer(*fbo, GL_DEPTH_COMPONENT24);
    }
    // The result is not used: an incomplete framebuffer gives a warning, and the caller still
    // receives it.
    R_CheckFBO(fbo);
    return fbo;
}

// The name has a place for the index.
void CreateTargets(std::span<FBO_t*> fbos, const char* name, std::span<image_t* const> colors, Depth depth)
{
    // The number of framebuffers sets the count, so there must be at least as many images.
    // Numbering starts at 0: "_bloomRender%d" first gives "_bloomRender0".
    for (size_t i = 0; i < fbos.size(); i++) {
        fbos[i] = CreateTarget(Str::Format(name, i), colors[i], depth);
    }
}

} // namespace

FBO_t* R_CreateFBO(std::string_view name, int width, int height)
{
    // A name may have 63 characters at most, which leaves one of the 64 for the terminator.
    if (name.size() >= FBO_NAME_SIZE) {
        Sys::Drop("R_CreateFBO: \"%s\" is too long", name);
    }
    if (width < 1 || width > glConfig2.renderbufferSizeMax) {
        Sys::Drop("R_CreateFBO: bad width %i", width);
    }
    if (height < 1 || height > glConfig2.renderbufferSizeMax) {
        Sys::Drop("R_CreateFBO: bad height %i", height);
    }
    if (tr.numFBOs == MAX_FBOS) {
        Sys::Drop("R_CreateFBO: MAX_FBOS hit");
    }

    FBO_t* fbo = R_HunkRecord<FBO_t>();
    name.copy(fbo->name, name.size());
    // The index is also the slot in tr.fbos, so the list has no gaps and its count is the next
    // free index.
    fbo->index = tr.numFBOs++;
    fbo->width = width;
    fbo->height = height;
    // This only reserves a name; GL creates the object itself when the name is first bound.
    glGenFramebuffers(1, &fbo->frameBuffer);
    tr.fbos[fbo->index] = fbo;
    return fbo;
}

void R_AttachFBOTexture2D(GLenum target, GLuint texture, int index)
{
    // GL numbers the six cube faces consecutively, from positive X to negative Z, so a range test
    // covers them.
    const bool isCubeFace = target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
    if (target != GL_TEXTURE_2D && !isCubeFace) {
        Log::Warn("R_AttachFBOTexture2D: invalid target %i", target);
    } else if (!IsColorAttachment(index)) {
        Log::Warn("R_AttachFBOTexture2D: invalid attachment index %i", index);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, target, texture, 0);
    }
}

void R_AttachFBOTexture3D(GLuint texture, int index, int layer)
{
    if (!IsColorAttachment(index)) {
        Log::Warn("R_AttachFBOTexture3D: invalid attachment index %i", index);
    } else {
        glFramebufferTexture3D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_3D, texture, 0, layer);
    }
}

bool R_CheckFBO(const FBO_t* fbo)
{
    // Completeness can only be asked of a bound framebuffer, so this one is bound for the query
    // and the earlier one is put back before anything is reported.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo->frameBuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, previous);

    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warn(IncompleteWarning(status), fbo->name, status);
    }
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void R_InitFBOs()
{
    Log::Debug("------- R_InitFBOs -------");
    R_FinishPendingCommands();
    GL_CheckErrors();

    // Every main framebuffer draws into its own colour image but shares the scene's depth image,
    // so depth carries over from one to the next.
    CreateTargets(tr.mainFBO, "_main[%d]", tr.currentRenderImage, Depth::Scene);
    if (r_dynamicLight->integer > 0) {
        tr.depthtile1FBO = CreateTarget("_depthtile1", tr.depthtile1RenderImage);
        tr.depthtile2FBO = CreateTarget("_depthtile2", tr.depthtile2RenderImage);
        tr.lighttileFBO = CreateTarget("_lighttile", tr.lighttileRenderImage);
    }
    // The first image stands for the whole set: without it, neither kind of shadow map gets a
    // framebuffer.
    if (tr.shadowMapImage[0]) {
        CreateTargets(tr.shadowMapFBO, "_shadowMap%d", tr.shadowMapImage, Depth::Own);
        // With r_evsmPostProcess too, as its maps are float colour images, which cannot serve as depth.
        CreateTargets(tr.sunShadowMapFBO, "_sunShadowMap%d", tr.sunShadowMapImage, Depth::Own);
    }
    tr.portalRenderFBO = CreateTarget("_portalRender", tr.portalRenderImage);
    tr.downScaleQuarterFBO = CreateTarget("_downScale_quarter", tr.downScaleQuarterImage);
    tr.downScale64FBO = CreateTarget("_downScale_64x64", tr.downScale64Image);
    tr.contrastRenderFBO = CreateTarget("_contrastRender", tr.contrastRenderImage);
    CreateTargets(tr.bloomRenderFBO, "_bloomRender%d", tr.bloomRenderImage, Depth::None);

    GL_CheckErrors();
    // CreateTarget leaves its framebuffer bound, so without this the last bloom target would stay
    // bound.
    R_BindNullFBO();
}

void R_ShutdownFBOs()
{
    Log::Debug("------- R_ShutdownFBOs -------");
    R_BindNullFBO();
    for (const FBO_t* fbo : AllFBOs()) {
        // The name is 0 for a framebuffer without its own renderbuffer, and GL ignores a 0 here.
        glDeleteRenderbuffers(1, &fbo->depthBuffer);
        glDeleteFramebuffers(1, &fbo->frameBuffer);
    }
    // Comes after the loop, which still reads the list from tr. Only the framebuffer part of tr is
    // reset.
    static_cast<trFramebuffers_t&>(tr) = {};
}

void R_FBOList_f()
{
    Log::Notice("             size       name");
    Log::Notice("----------------------------------------------------------");
    for (const FBO_t* fbo : AllFBOs()) {
        Log::Notice("  %4i: %4i %4i %s", fbo->index, fbo->width, fbo->height, fbo->name);
    }
    Log::Notice(" %i FBOs", tr.numFBOs);
}
