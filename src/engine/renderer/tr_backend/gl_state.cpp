// The cached setters of OpenGL state, the render-state word and the default state.
#include "renderer/tr_common/gl/gl_state.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/images.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_image/registry.h"

#include <bit>
#include <span>

// The one record of what the context is set to. The setters skip a GL call when the value is
// already here, so code that calls GL directly must store the value as well, or a later setter may
// wrongly skip its call.
GLStateCache glState;

namespace {

// In the order of their bits.
constexpr GLenum SOURCE_FACTORS[] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
};
// One entry shorter than the source table, which alone has GL_SRC_ALPHA_SATURATE.
constexpr GLenum DESTINATION_FACTORS[] = {
    GL_ZERO,      GL_ONE,
    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

constexpr int MIN_USEFUL_STENCIL_BITS = 4;

// Stores the value; true when GL has to be told.
template <typename T>
bool Update(T& cached, const T& value)
{
    if (cached == value) {
        return false;
    }
    cached = value;
    return true;
}

// A word without depth function bits means less or equal, the value that the default state loads.
GLenum DepthFunction(uint32_t word)
{
    switch (word & GLS_DEPTH_FUNC_MASK) {
    case GLS_DEPTH_FUNC_LESS:
        return GL_LESS;
    case GLS_DEPTH_FUNC_EQUAL:
        return GL_EQUAL;
    default:
        return GL_LEQUAL;
    }
}

// Turns the one bit set under the mask into a table position. If the mask began at bit 4 and the
// word had bit 6, entry 2 would be taken. No bit and several bits are both errors, as even GL_ZERO
// has a bit of its own.
GLenum BlendFactor(uint32_t word, uint32_t mask, std::span<const GLenum> factors, const char* error)
{
    if (!std::has_single_bit(word & mask)) {
        Sys::Drop(error);
    }
    return factors[std::countr_zero(word & mask) - std::countr_zero(mask)];
}

void ApplyBlending(uint32_t word)
{
    if (!(word & GLS_BLEND_MASK)) {
        // Leaves the cached factors alone, because GL keeps its blend function while blending is
        // off.
        glDisable(GL_BLEND);
        return;
    }
    // Both factors are found before GL is called, so a drop on either leaves the blending as it
    // was.
    const GLenum source = BlendFactor(word, GLS_SRC_MASK, SOURCE_FACTORS, "GL_State: invalid src blend state bits");
    const GLenum destination =
        BlendFactor(word, GLS_DST_MASK, DESTINATION_FACTORS, "GL_State: invalid dst blend state bits");
    glEnable(GL_BLEND);
    if (glState.blendSrc != source || glState.blendDst != destination) {
        glState.blendSrc = source;
        glState.blendDst = destination;
        glBlendFunc(source, destination);
    }
}

void ApplyColorMask(uint32_t word)
{
    // The bits are negative: a set bit keeps its channel from being written.
    const glm::bvec4 written(!(word & GLS_NO_RED), !(word & GLS_NO_GREEN), !(word & GLS_NO_BLUE),
                             !(word & GLS_NO_ALPHA));
    if (Update(glState.colorMask, written)) {
        glColorMask(written.r, written.g, written.b, written.a);
    }
}

void SetEnabled(GLenum capability, bool enabled)
{
    enabled ? glEnable(capability) : glDisable(capability);
}

// r_nobind draws with the black image wherever its target allows.
GLuint TextureToDrawWith(const image_t& image)
{
    // A texture can only be bound to the target it was made for, so an image of another type keeps
    // its own.
    const bool replaced = r_nobind->integer && tr.blackImage && tr.blackImage->type == image.type;
    return replaced ? tr.blackImage->glTextureName : image.glTextureName;
}

void BindTexture(image_t& image, GLuint texture)
{
    // One texture name is remembered per unit, whatever its target. Both callers pass the name
    // apart from the image, as r_nobind may have replaced it.
    if (Update(glState.boundTextures[glState.activeUnit], texture)) {
        image.lastBoundFrame = backEnd.frameCount;
        glBindTexture(image.type, texture);
    }
}

void UpdateModelViewProjection()
{
    // The model-view matrix is applied first, then the projection. Both matrix setters call this,
    // so the product keeps up with its factors.
    glState.modelViewProjectionMatrix[glState.matrixStackIndex] = glState.Projection() * glState.ModelView();
}

// The default state trusts nothing in the cache: the context may be new, or a drop may have abandoned a pass.
void ResetFaceState()
{
    // The assignment inside the call stores and sends the value at once, without the comparison
    // that the setters make.
    glClearDepth(glState.clearDepth = 1.0);
    if (glConfig.stencilBitCount >= MIN_USEFUL_STENCIL_BITS) {
        glClearStencil(glState.clearStencil = 0);
    }
    glFrontFace(glState.frontFace = GL_CCW);
    glCullFace(glState.cullFace = GL_FRONT);
    // Has to agree with the disabled culling below, since GL_Cull decides from this value whether
    // culling must be enabled.
    glState.cullMode = CULL_TWO_SIDED;
    glDisable(GL_CULL_FACE);
}

void ResetTextureUnits()
{
    if (glConfig.driverClass != GLDRV_OPENGL3) {
        return;
    }
    // Counts down so that unit 0 is the active one at the end.
    for (int unit = MAX_TEXTURE_UNITS - 1; unit >= 0; unit--) {
        GL_SelectTexture(unit);
        GL_TextureMode(r_textureMode->string);
    }
}

void ResetProgramAndBuffers()
{
    GL_DisableVertexAttribs();
    GL_BindNullProgram();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The cached buffers must go along with the bindings. GL_VertexAttribsState reads the vertex
    // buffer from here and would otherwise point attributes into one that is no longer bound.
    glState.currentVertexBuffer = nullptr;
    glState.currentIndexBuffer = nullptr;
}

// Binds without asking the cache, which the default state needs; R_BindNullFBO makes the check for
// ordinary use.
void ResetFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glState.currentFramebuffer = nullptr;
}

void ResetFragmentState()
{
    // Describes exactly what the calls below load: depth writes on, the depth test off, no
    // blending, filled polygons and all channels written. A change to one needs the same change to
    // the other, because GL_State only acts on differences from this word.
    glState.stateWord = GLS_DEPTH_WRITE | GLS_DEPTH_TEST_OFF;
    // With no bit locked, GL_State can change all of them again.
    glState.stateWordLockMask = 0;
    glDepthFunc(glState.depthFunc = GL_LEQUAL);
    glPolygonMode(glState.polygonFace = GL_FRONT_AND_BACK, glState.polygonMode = GL_FILL);
    glDepthMask(glState.depthMask = true);
    glDepthRange(0.0, 1.0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // GL_SetScissor only moves the rectangle; this is what makes it clip.
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // A new context blends one and zero; a cache left at zero and zero would skip that very pair.
    glBlendFunc(glState.blendSrc = GL_ONE, glState.blendDst = GL_ZERO);
    glState.colorMask = glm::bvec4(true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// glClear obeys the colour and depth masks and clears the bound framebuffer. It therefore has to
// follow ResetFramebuffer and ResetFragmentState, which bind the window and open the masks.
void ClearWindow()
{
    GL_SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDrawBuffer(glState.drawBuffer = GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void ResetMatrixStack()
{
    const glm::mat4 identity(1.0f);
    glState.matrixStackIndex = 0;
    // All levels are filled, not just the first, because GL_PushMatrix does not initialise the
    // level it moves to.
    glState.modelViewMatrix.fill(identity);
    glState.projectionMatrix.fill(identity);
    glState.modelViewProjectionMatrix.fill(identity);
}

} // namespace

void GL_SetDefaultState()
{
    GLimp_LogComment("--- GL_SetDefaultState ---\n");
    ResetFaceState();
    GL_CheckErrors();
    // GL uses this constant for vertices while the colour array is off, so they come out white.
    glVertexAttrib4f(ATTRIB_SLOT_COLOR, 1.0f, 1.0f, 1.0f, 1.0f);
    GL_CheckErrors();
    ResetTextureUnits();
    GL_CheckErrors();
    ResetProgramAndBuffers();
    GL_CheckErrors();
    glEnableVertexAttribArray(ATTRIB_SLOT_POSITION);
    ResetFramebuffer();
    ResetFragmentState();
    ClearWindow();
    GL_CheckErrors();
    ResetMatrixStack();
}

void GL_State(uint32_t word)
{
    // Locked bits keep their present value, whatever the caller asks for. With the state 0011, a
    // request for 0110 and bit 2 locked, the changes are 0001 and the applied word is 0010.
    const uint32_t changes = (glState.stateWord ^ word) & ~glState.stateWordLockMask;
    if (!changes) {
        return;
    }
    const uint32_t applied = glState.stateWord ^ changes;

    // First, because it can drop, and the word must keep describing the context.
    if (changes & GLS_BLEND_MASK) {
        ApplyBlending(applied);
    }
    if (changes & GLS_DEPTH_FUNC_MASK) {
        // The function is taken from the applied word and not from the requested one, as some of
        // its bits may be locked.
        GL_SetDepthFunc(DepthFunction(applied));
    }
    if (changes & GLS_NO_COLOR) {
        ApplyColorMask(applied);
    }
    if (changes & GLS_DEPTH_WRITE) {
        GL_SetDepthMask(applied & GLS_DEPTH_WRITE);
    }
    if (changes & GLS_LINE_MODE) {
        GL_SetPolygonMode(GL_FRONT_AND_BACK, (applied & GLS_LINE_MODE) ? GL_LINE : GL_FILL);
    }
    if (changes & GLS_DEPTH_TEST_OFF) {
        SetEnabled(GL_DEPTH_TEST, !(applied & GLS_DEPTH_TEST_OFF));
    }
    glState.stateWord = applied;
}

void GL_Cull(cullType_t cullType)
{
    // Set before the early return, because a mirror view flips the winding even when the cull type
    // stays the same.
    GL_SetFrontFace(backEnd.view.isMirror ? GL_CW : GL_CCW);
    if (glState.cullMode == cullType) {
        return;
    }
    if (cullType == CULL_TWO_SIDED) {
        glDisable(GL_CULL_FACE);
    } else {
        // Between front and back culling GL_CULL_FACE is already on, and only the face changes.
        if (glState.cullMode == CULL_TWO_SIDED) {
            glEnable(GL_CULL_FACE);
        }
        // What GL calls the front is the counter-clockwise side, which is the back of the engine's triangles.
        GL_SetCullFace(cullType == CULL_BACK_SIDED ? GL_BACK : GL_FRONT);
    }
    glState.cullMode = cullType;
}

void GL_SelectTexture(int unit)
{
    if (Update(glState.activeUnit, unit)) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLimp_LogComment("glActiveTexture( GL_TEXTURE%i )\n", unit);
    }
}

// A null image is replaced by the default one after a warning, so the unit still ends up with a
// texture.
void GL_Bind(image_t* image)
{
    if (image) {
        GLimp_LogComment("--- GL_Bind( %s ) ---\n", image->name);
    } else {
        Log::Warn("GL_Bind: NULL image");
        image = tr.defaultImage;
    }
    BindTexture(*image, TextureToDrawWith(*image));
}

// If the unit already holds the texture, it is not made the active one either. Code that goes on
// to work on the active unit has to call GL_SelectTexture itself. A null image goes on to GL_Bind
// for the warning and the default image.
void GL_BindToUnit(int unit, image_t* image)
{
    if (!image || glState.boundTextures[unit] != TextureToDrawWith(*image)) {
        GL_SelectTexture(unit);
        GL_Bind(image);
    }
}

// Ignores r_nobind: edits to the bound texture must reach this image and not the black one that
// may stand in for it.
void GL_BindForEditing(image_t& image)
{
    GLimp_LogComment("--- GL_Bind( %s ) ---\n", image.name);
    BindTexture(image, image.glTextureName);
}

// Affects the active unit only. The stored 0 makes the next bind there go through to GL.
void GL_Unbind(const image_t* image)
{
    GLimp_LogComment("--- GL_Unbind() ---\n");
    glState.boundTextures[glState.activeUnit] = 0;
    glBindTexture(image->type, 0);
}

void GL_SetViewport(int x, int y, int width, int height)
{
    if (Update(glState.viewport, {x, y, width, height})) {
        glViewport(x, y, width, height);
    }
}

void GL_SetScissor(int x, int y, int width, int height)
{
    if (Update(glState.scissor, {x, y, width, height})) {
        glScissor(x, y, width, height);
    }
}

void GL_SetClearColor(float red, float green, float blue, float alpha)
{
    if (Update(glState.clearColor, {red, green, blue, alpha})) {
        glClearColor(red, green, blue, alpha);
    }
}

void GL_SetClearDepth(double depth)
{
    if (Update(glState.clearDepth, depth)) {
        glClearDepth(depth);
    }
}

void GL_SetClearStencil(GLint stencil)
{
    if (Update(glState.clearStencil, stencil)) {
        glClearStencil(stencil);
    }
}

void GL_SetDepthFunc(GLenum function)
{
    if (Update(glState.depthFunc, function)) {
        glDepthFunc(function);
    }
}

void GL_SetDepthMask(bool write)
{
    if (Update(glState.depthMask, write)) {
        glDepthMask(write);
    }
}

// The face and the mode go to GL in one call, so a change to either sends both.
void GL_SetPolygonMode(GLenum face, GLenum mode)
{
    if (glState.polygonFace != face || glState.polygonMode != mode) {
        glState.polygonFace = face;
        glState.polygonMode = mode;
        glPolygonMode(face, mode);
    }
}

// Sets the amounts only; GL_POLYGON_OFFSET_FILL, which the default state disables, decides whether
// they apply.
void GL_SetPolygonOffset(float factor, float units)
{
    if (glState.polygonOffsetFactor != factor || glState.polygonOffsetUnits != units) {
        glState.polygonOffsetFactor = factor;
        glState.polygonOffsetUnits = units;
        glPolygonOffset(factor, units);
    }
}

void GL_SetFrontFace(GLenum winding)
{
    if (Update(glState.frontFace, winding)) {
        glFrontFace(winding);
    }
}

void GL_SetCullFace(GLenum face)
{
    if (Update(glState.cullFace, face)) {
        glCullFace(face);
    }
}

void GL_SetDrawBuffer(GLenum buffer)
{
    if (Update(glState.drawBuffer, buffer)) {
        glDrawBuffer(buffer);
    }
}

// Unlike the old glPushMatrix, this copies nothing: the new level holds whatever was last loaded
// there. Load both matrices after a push, or the product will mix in an old one.
void GL_PushMatrix()
{
    if (glState.matrixStackIndex == MATRIX_STACK_LEVELS - 1) {
        Sys::Drop("GL_PushMatrix: stack overflow = %i", glState.matrixStackIndex);
    }
    glState.matrixStackIndex++;
}

void GL_PopMatrix()
{
    if (glState.matrixStackIndex == 0) {
        Sys::Drop("GL_PopMatrix: stack underflow");
    }
    // The lower level kept its matrices and their product, so nothing has to be worked out again.
    glState.matrixStackIndex--;
}

// Writes to the current level only. An equal matrix leaves the product as it is, which still holds
// because its factors have not changed.
void GL_SetModelViewMatrix(const glm::mat4& matrix)
{
    if (Update(glState.modelViewMatrix[glState.matrixStackIndex], matrix)) {
        UpdateModelViewProjection();
    }
}

void GL_SetProjectionMatrix(const glm::mat4& matrix)
{
    if (Update(glState.projectionMatrix[glState.matrixStackIndex], matrix)) {
        UpdateModelViewProjection();
    }
}

// A null argument means the window's own framebuffer.
void R_BindFBO(FBO_t* fbo)
{
    if (!fbo) {
        R_BindNullFBO();
        return;
    }
    GLimp_LogComment("--- R_BindFBO( %s ) ---\n", fbo->name);
    if (Update(glState.currentFramebuffer, fbo)) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo->frameBuffer);
    }
}

void R_BindNullFBO()
{
    GLimp_LogComment("--- R_BindNullFBO ---\n");
    // A null pointer in the cache stands for the window, so there is nothing to do if it is bound
    // already.
    if (glState.currentFramebuffer) {
        ResetFramebuffer();
    }
}

void GL_BindNullProgram()
{
    GLimp_LogComment("--- GL_BindNullProgram ---\n");
    // The default state comes through here too, so glUseProgram is only called if the cache names
    // a program.
    if (glState.currentProgram) {
        glUseProgram(0);
        glState.currentProgram = nullptr;
    }
}
