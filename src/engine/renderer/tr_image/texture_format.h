// Chooses the form in which the GPU stores an image.
#pragma once

#include "renderer/tr_common/gl/image.h"

#include <GL/glew.h>

struct TextureFormat {
    GLenum internalFormat;
    GLenum pixelFormat = GL_RGBA; // of what is uploaded; GL_NONE for compressed blocks
    GLenum pixelType = GL_UNSIGNED_BYTE;
    bool plain = false;      // no bit asks for a format, so an opaque image may do without alpha
    bool convertBC5 = false; // the blocks have to be turned into BC3 first

    bool IsCompressed() const { return pixelFormat == GL_NONE; }
};

// By the image's bits and what the context offers. Warns when the context lacks what the bits ask for.
TextureFormat R_ChooseTextureFormat(const image_t& image);

// Warns, and gives the format of an image whose compressed blocks cannot be used.
TextureFormat R_RefuseCompressedImage(const image_t& image);

bool R_FormatHasAlpha(GLenum internalFormat);
