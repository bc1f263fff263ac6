// Framebuffer objects: the render targets made at start-up, and what attaches textures to the bound one.
// R_BindFBO, in tr_common/gl/gl_state.h, binds them.
#pragma once

#include "renderer/tr_common/shares/framebuffer_globals.h"

#include <GL/glew.h>

#include <array>
#include <string_view>

inline constexpr size_t FBO_NAME_SIZE = 64;

// Lies on the hunk. Its GL objects are deleted when the renderer shuts down.
struct FBO_t {
    char name[FBO_NAME_SIZE];
    int index;
    GLuint frameBuffer;
    GLuint depthBuffer; // a renderbuffer; 0 when there is none
    GLenum depthFormat;
    int width;
    int height;
};

void R_InitFBOs();
void R_ShutdownFBOs();

// A listed framebuffer with nothing attached. Drops on a bad name or size, and when the list is full.
FBO_t* R_CreateFBO(std::string_view name, int width, int height);

// Colour attachments of the bound framebuffer. The target is GL_TEXTURE_2D or a cube face.
void R_AttachFBOTexture2D(GLenum target, GLuint texture, int index);
void R_AttachFBOTexture3D(GLuint texture, int index, int layer);

// Warns and returns false when the framebuffer is incomplete. The binding stays as it was.
bool R_CheckFBO(const FBO_t* fbo);

void R_FBOList_f();
