// The texture unit that each sampler of each program reads. The programs are set up from these numbers, and the
// drawing code binds its images by them.

#pragma once

namespace TextureUnit {

namespace Generic {
constexpr int COLOR_MAP = 0;
constexpr int DEPTH_MAP = 1;
constexpr int LIGHT_TILES = 8;
} // namespace Generic

// LIGHT_MAP and DELUXE_MAP take the two light-grid images unless their macros are on.
namespace LightMapping {
constexpr int DIFFUSE_MAP = 0;
constexpr int NORMAL_MAP = 1;
constexpr int HEIGHT_MAP = 2;
constexpr int MATERIAL_MAP = 3;
constexpr int LIGHT_MAP = 4;
constexpr int DELUXE_MAP = 5;
constexpr int GLOW_MAP = 6;
constexpr int ENVIRONMENT_MAP0 = 7;
constexpr int ENVIRONMENT_MAP1 = 8;
constexpr int LIGHT_TILES = 9;
constexpr int LIGHTS = 10;
} // namespace LightMapping

namespace ForwardLighting {
constexpr int DIFFUSE_MAP = 0;
constexpr int NORMAL_MAP = 1;
constexpr int MATERIAL_MAP = 2;
constexpr int ATTENUATION_MAP_XY = 3;
constexpr int ATTENUATION_MAP_Z = 4;
constexpr int SHADOW_MAP = 5;
constexpr int RANDOM_MAP = 6;
constexpr int SHADOW_CLIP_MAP = 7;
constexpr int HEIGHT_MAP = 15;
} // namespace ForwardLighting

// The sun has these in place of units 3 to 7 of ForwardLighting; split k reads the unit k further on.
namespace Sun {
constexpr int SHADOW_MAP0 = 5;
constexpr int SHADOW_CLIP_MAP0 = 10;
} // namespace Sun

namespace ShadowFill {
constexpr int COLOR_MAP = 0;
} // namespace ShadowFill

namespace Reflection {
constexpr int COLOR_MAP = 0;
constexpr int NORMAL_MAP = 1;
constexpr int HEIGHT_MAP = 15;
} // namespace Reflection

namespace Skybox {
constexpr int COLOR_MAP = 0;
} // namespace Skybox

// fogMorva3 and fogGlobal; only the latter reads the depth.
namespace Fog {
constexpr int COLOR_MAP = 0;
constexpr int DEPTH_MAP = 1;
} // namespace Fog

namespace HeatHaze {
constexpr int NORMAL_MAP = 0;
constexpr int CURRENT_MAP = 1;
constexpr int HEIGHT_MAP = 15;
} // namespace HeatHaze

// screen and portal.
namespace Screen {
constexpr int CURRENT_MAP = 0;
} // namespace Screen

// contrast, blurX, blurY and fxaa.
namespace Filter {
constexpr int COLOR_MAP = 0;
} // namespace Filter

// COLOR_MAP is the colour-grading table.
namespace CameraEffects {
constexpr int CURRENT_MAP = 0;
constexpr int COLOR_MAP = 3;
} // namespace CameraEffects

namespace DebugShadowMap {
constexpr int CURRENT_MAP = 0;
} // namespace DebugShadowMap

namespace Liquid {
constexpr int CURRENT_MAP = 0;
constexpr int PORTAL_MAP = 1;
constexpr int DEPTH_MAP = 2;
constexpr int NORMAL_MAP = 3;
constexpr int LIGHT_GRID1 = 6;
constexpr int LIGHT_GRID2 = 7;
constexpr int HEIGHT_MAP = 15;
} // namespace Liquid

namespace MotionBlur {
constexpr int COLOR_MAP = 0;
constexpr int DEPTH_MAP = 1;
} // namespace MotionBlur

// ssao, depthtile1 and depthtile2.
namespace DepthFilter {
constexpr int DEPTH_MAP = 0;
} // namespace DepthFilter

namespace LightTile {
constexpr int DEPTH_MAP = 0;
constexpr int LIGHTS = 1;
} // namespace LightTile

} // namespace TextureUnit
