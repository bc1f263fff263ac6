// The cache through which every OpenGL state change goes, so that a call that would change nothing is skipped.
// It has no lock: only the thread that holds the GL context may use it.
#pragma once

#include "renderer/tr_common/gl/state_bits.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>

struct FBO_t;
struct IBO_t;
struct VBO_t;
struct image_t;
struct shaderProgram_t;

inline constexpr int MAX_TEXTURE_UNITS = 32;
inline constexpr int MATRIX_STACK_LEVELS = 5;
inline constexpr int COLOR_GRADE_SLOTS = 4;

struct GLStateCache {
    GLenum blendSrc;
    GLenum blendDst;
    glm::vec4 clearColor;
    double clearDepth;
    GLint clearStencil;
    glm::bvec4 colorMask; // true: the channel is written
    GLenum cullFace;
    GLenum depthFunc;
    bool depthMask;
    GLenum drawBuffer;
    GLenum frontFace;
    GLenum polygonFace;
    GLenum polygonMode;
    glm::ivec4 scissor;  // x, y, width, height
    glm::ivec4 viewport; // x, y, width, height
    float polygonOffsetFactor;
    float polygonOffsetUnits;
    glm::vec2 lightTileScale; // a light tile's share of the window's width and height

    std::array<GLuint, MAX_TEXTURE_UNITS> boundTextures;
    int activeUnit;

    int matrixStackIndex;
    std::array<glm::mat4, MATRIX_STACK_LEVELS> modelViewMatrix;
    std::array<glm::mat4, MATRIX_STACK_LEVELS> projectionMatrix;
    std::array<glm::mat4, MATRIX_STACK_LEVELS> modelViewProjectionMatrix;

    bool finishDone; // this frame has had its glFinish
    cullType_t cullMode;
    uint32_t stateWord;
    uint32_t stateWordLockMask; // bits that GL_State leaves as they are

    uint32_t enabledAttributes;
    uint32_t pointedAttributes; // pointed since the current vertex buffer was bound
    float frameLerp;            // of the bound vertex-animated buffer; negative when there is none
    int blendFrame;             // where the second position and q-tangent point while frameLerp is above 0
    int baseFrame;              // where every other attribute points

    shaderProgram_t* currentProgram;
    FBO_t* currentFramebuffer; // null: the window's
    VBO_t* currentVertexBuffer;
    IBO_t* currentIndexBuffer;
    std::array<image_t*, COLOR_GRADE_SLOTS> colorGradeSlots;

    // The matrices of the current stack level.
    const glm::mat4& ModelView() const { return modelViewMatrix[matrixStackIndex]; }
    const glm::mat4& Projection() const { return projectionMatrix[matrixStackIndex]; }
    const glm::mat4& ModelViewProjection() const { return modelViewProjectionMatrix[matrixStackIndex]; }
};

extern GLStateCache glState;

// Brings the context and the cache to the same known state, whatever either held, and clears the window.
void GL_SetDefaultState();

// Applies a word of GLS_ bits. Drops on blend bits that name no single pair of factors.
void GL_State(uint32_t word);

// Also sets the winding, which a mirror view reverses.
void GL_Cull(cullType_t cullType);

// Textures. A null image warns and stands for the default image.
void GL_SelectTexture(int unit);
void GL_Bind(image_t* image);
void GL_BindToUnit(int unit, image_t* image);
// For changing or reading a texture rather than drawing with it: r_nobind puts no other in its place.
void GL_BindForEditing(image_t& image);
void GL_Unbind(const image_t* image);

void GL_SetViewport(int x, int y, int width, int height);
void GL_SetScissor(int x, int y, int width, int height);
void GL_SetClearColor(float red, float green, float blue, float alpha);
void GL_SetClearDepth(double depth);
void GL_SetClearStencil(GLint stencil);
void GL_SetDepthFunc(GLenum function);
void GL_SetDepthMask(bool write);
void GL_SetPolygonMode(GLenum face, GLenum mode);
void GL_SetPolygonOffset(float factor, float units);
void GL_SetFrontFace(GLenum winding);
void GL_SetCullFace(GLenum face);
void GL_SetDrawBuffer(GLenum buffer);

// A pushed level holds whatever it held last: load both matrices. Leaving the stack at either end drops.
void GL_PushMatrix();
void GL_PopMatrix();
void GL_SetModelViewMatrix(const glm::mat4& matrix);
void GL_SetProjectionMatrix(const glm::mat4& matrix);

// Null stands for the window's framebuffer.
void R_BindFBO(FBO_t* fbo);
void R_BindNullFBO();

void GL_BindNullProgram();
