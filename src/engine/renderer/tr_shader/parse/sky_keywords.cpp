// The material keywords for the sky and the sun.
#include <cmath>

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_shader/parse/material_block.h"
#include "renderer/tr_shader/sky_box.h"
#include "renderer/tr_shader/text_storage.h"

namespace {

// Reads the arguments of the sky and sun keywords and stores them in the material or in the global
// tr. The sky keyword fills two boxes and a cloud height, and marks the material as a sky once all
// three arguments have been read. The sun keywords write to tr, so what a later material sets
// replaces what an earlier one did. A missing argument brings a warning and does not fail the
// block.
constexpr float DEFAULT_CLOUD_HEIGHT = 512;

// False when the name is missing. "-" stands for no box.
bool ParseSkyBox(MaterialBlock& block, image_t*& box, std::string_view notFoundWarning)
{
    const std::string name(block.reader.Argument().substr(0, MATERIAL_NAME_SIZE - 1));
    if (name.empty() || name == "-") {
        return !name.empty();
    }

    box = R_FindCubeImage(name, {.wrapType = WRAP_EDGECLAMP,
                                 .minDimension = block.material.imageMinDimension,
                                 .maxDimension = block.material.imageMaxDimension});
    if (!box) {
        block.reader.Warn(notFoundWarning, name);
        // A box that cannot be loaded still counts as read, so the material becomes a sky with a
        // black box.
        box = tr.blackCubeImage;
    }
    return true;
}

bool ParseCloudHeight(MaterialBlock& block)
{
    const std::optional<float> height = block.reader.Number();
    if (!height) {
        return false;
    }
    // 0 asks for the default: 0 gives 512, while 128 stays 128.
    block.material.skyCloudHeight = *height == 0 ? DEFAULT_CLOUD_HEIGHT : *height;
    R_InitCloudTexCoords(block.material.skyCloudHeight);
    return true;
}

// The values read before a missing one stay in force.
bool ReadSun(MaterialReader& reader)
{
    if (!reader.Numbers({&tr.sunLight.r, &tr.sunLight.g, &tr.sunLight.b})) {
        return false;
    }
    // At unit length the colour leaves the strength to the intensity: 3 4 0 becomes 0.6 0.8 0, and
    // an intensity of 100 makes that 60 80 0.
    tr.sunLight = Normalized(tr.sunLight);

    const std::optional<float> intensity = reader.Number();
    if (!intensity) {
        return false;
    }
    tr.sunLight *= *intensity;

    float azimuthDegrees = 0;
    float elevationDegrees = 0;
    if (!reader.Numbers({&azimuthDegrees, &elevationDegrees})) {
        return false;
    }
    const double azimuth = DegreesToRadians(azimuthDegrees);
    const double elevation = DegreesToRadians(elevationDegrees);
    // Azimuth turns from +x towards +y and elevation rises towards +z: azimuth 90 with elevation 0
    // gives (0, 1, 0).
    tr.sunDirection = {std::cos(azimuth) * std::cos(elevation), std::sin(azimuth) * std::cos(elevation),
                       std::sin(elevation)};
    return true;
}

} // namespace

void ParseSkyParms(MaterialBlock& block)
{
    shader_t& material = block.material;
    // The && chain reads the arguments in their written order and stops at the first missing one.
    // What was stored before that stays, but isSky is not set.
    if (ParseSkyBox(block, material.skyOuterBox, "could not find cubemap '%s' for outer skybox in shader '%s'") &&
        ParseCloudHeight(block) &&
        ParseSkyBox(block, material.skyInnerBox, "could not find cubemap '%s' for inner skybox in shader '%s'")) {
        material.isSky = true;
    } else {
        block.reader.Warn("'skyParms' missing parameter in shader '%s'");
    }
}

void ParseSun(MaterialBlock& block)
{
    if (!ReadSun(block.reader)) {
        block.reader.Warn("missing parm for 'mv3map_sun' keyword in shader '%s'");
    }
}

void ParseSunShader(MaterialBlock& block)
{
    const std::string_view name = block.reader.Argument();
    if (name.empty()) {
        Log::Warn("missing shader name for 'sunshader'");
        return;
    }
    tr.sunShaderName = R_HunkString(name);
}
