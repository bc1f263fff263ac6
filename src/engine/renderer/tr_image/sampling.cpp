// Texture filters, the global filter mode, wrapping and border colours.
#include "renderer/tr_image/sampling.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_common/cvars/cvar_range.h"
#include "renderer/tr_common/cvars/extensions.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"

#include <algorithm>

int gl_filter_min = GL_LINEAR_MIPMAP_NEAREST;
int gl_filter_max = GL_LINEAR;

namespace {

struct TextureMode {
    std::string_view name;
    int minimize;
    int maximize;
};

constexpr TextureMode modes[] = {
    {"GL_NEAREST", GL_NEAREST, GL_NEAREST},
    {"GL_LINEAR", GL_LINEAR, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
};

constexpr float oneClampBorder[] = {1, 1, 1, 1};
constexpr float zeroClampBorder[] = {0, 0, 0, 1};
constexpr float alphaZeroClampBorder[] = {0, 0, 0, 0};

struct WrapMode {
    GLint mode;
    const float* border;
};

// By wrapKind_t.
constexpr WrapMode WRAP_MODES[] = {
    {GL_REPEAT, nullptr},
    {GL_CLAMP_TO_EDGE, nullptr},
    {GL_CLAMP_TO_EDGE, nullptr},
    {GL_CLAMP_TO_BORDER, oneClampBorder},
    {GL_CLAMP_TO_BORDER, zeroClampBorder},
    {GL_CLAMP_TO_BORDER, alphaZeroClampBorder},
};

float Anisotropy(const image_t& image)
{
    // Some drivers' anisotropic filters draw the edges of a cube map as lines across the sky.
    if (image.type == GL_TEXTURE_CUBE_MAP) {
        return 1.0f;
    }

    // The cvar is latched, so a correction of it may still be waiting.
    const float wanted = r_ext_texture_filter_anisotropic->value;
    return wanted >= 1.0f ? std::min(wanted, glConfig2.anisotropyMax) : 1.0f;
}

// Unlike a plain set, made as whoever led to the frame and waiting for a restart, which saved a downloaded package's
// value corrected as no one's, so that it stayed after the package, the correction is the value's setter's, at once.
void CorrectAnisotropyCvar()
{
    cvar_t* cvar = r_ext_texture_filter_anisotropic;
    if (cvar->value > glConfig2.anisotropyMax) {
        R_SetCvarNow(cvar, Str::Format("%f", glConfig2.anisotropyMax));
    } else if (!(cvar->value >= 1.0f)) {
        R_SetCvarNow(cvar, "1.0");
    }
}

void SetFilters(const image_t& image, GLint minimize, GLint maximize)
{
    glTexParameteri(image.type, GL_TEXTURE_MIN_FILTER, minimize);
    glTexParameteri(image.type, GL_TEXTURE_MAG_FILTER, maximize);
}

const WrapMode& WrapModeOf(const image_t& image, wrapKind_t kind, const char* axis)
{
    if (static_cast<size_t>(kind) >= std::size(WRAP_MODES)) {
        Log::Warn("unknown wrap type for image '%s'%s", image.name, axis);
        return WRAP_MODES[WRAP_REPEAT];
    }
    return WRAP_MODES[kind];
}

void SetWrap(const image_t& image, GLenum axis, const WrapMode& wrap)
{
    glTexParameteri(image.type, axis, wrap.mode);
    if (wrap.border) {
        glTexParameterfv(image.type, GL_TEXTURE_BORDER_COLOR, wrap.border);
    }
}

} // namespace

void R_ApplyImageFilter(const image_t& image)
{
    switch (image.filterType) {
    case FILTER_MIPMAPPED:
        if (glConfig2.anisotropicFiltering) {
            glTexParameterf(image.type, GL_TEXTURE_MAX_ANISOTROPY_EXT, Anisotropy(image));
        }
        SetFilters(image, gl_filter_min, gl_filter_max);
        break;
    case FILTER_NEAREST:
        SetFilters(image, GL_NEAREST, GL_NEAREST);
        break;
    default:
        Log::Warn("unknown filter type for image '%s'", image.name);
        [[fallthrough]];
    case FILTER_LINEAR:
        SetFilters(image, GL_LINEAR, GL_LINEAR);
        break;
    }
}

void R_ApplyImageWrap(const image_t& image)
{
    const bool alike = image.wrapType.s == image.wrapType.t;
    const WrapMode& s = WrapModeOf(image, image.wrapType.s, alike ? "" : " axis S");
    const WrapMode& t = alike ? s : WrapModeOf(image, image.wrapType.t, " axis T");

    // A texture has only one border colour.
    if (!alike && s.border && t.border) {
        Log::Warn("mismatched wrap types for image '%s'", image.name);
    }
    SetWrap(image, GL_TEXTURE_WRAP_S, s);
    SetWrap(image, GL_TEXTURE_WRAP_T, t);
}

void GL_TextureMode(std::string_view name)
{
    const auto mode =
        std::ranges::find_if(modes, [&](const TextureMode& row) { return Str::IsIEqual(row.name, name); });
    if (mode == std::end(modes)) {
        Log::Warn("bad filter name");
        return;
    }
    gl_filter_min = mode->minimize;
    gl_filter_max = mode->maximize;
    if (glConfig2.anisotropicFiltering) {
        CorrectAnisotropyCvar();
    }

    for (image_t* image : tr.images) {
        if (image->filterType == FILTER_MIPMAPPED) {
            GL_BindForEditing(*image);
            R_ApplyImageFilter(*image);
        }
    }
}
