// What the tests of images share: Pillow, and reading textures back.
#pragma once

#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "support/picture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Support {

// Runs pillow.py; true when it succeeds.
inline bool RunPillow(const std::string& action, const std::string& path)
{
    return std::system((PILLOW_COMMAND " " + action + " '" + path + "'").c_str()) == 0;
}

inline std::string ReadHostFile(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

inline Picture PictureOf(const void* rgba, int width, int height)
{
    const auto* pixels = static_cast<const Pixel*>(rgba);
    return {width, height, {pixels, pixels + width * height}};
}

// Level 0 of a 2D texture or of one cube face.
inline Picture ReadTexture(image_t& image, GLenum target = GL_TEXTURE_2D)
{
    Picture picture = Picture::Filled(image.uploadWidth, image.uploadHeight, BLACK);
    GL_BindForEditing(image);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    return picture;
}

} // namespace Support
