// The exchange of tables through which the engine and the renderer reach each other.
#include "renderer/public/refexport.h"

#include "core/log/log.h"
#include "renderer/tr_animation/registry.h"
#include "renderer/tr_animation/skeleton.h"
#include "renderer/tr_backend/capture.h"
#include "renderer/tr_cmds/draw_2d.h"
#include "renderer/tr_cmds/frame.h"
#include "renderer/tr_cmds/vis_tests.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_font/atlas.h"
#include "renderer/tr_font/registry.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_init/lifecycle.h"
#include "renderer/tr_main/debug_stream.h"
#include "renderer/tr_main/decals.h"
#include "renderer/tr_main/marks.h"
#include "renderer/tr_main/world_walk.h"
#include "renderer/tr_model/registry.h"
#include "renderer/tr_model/skeletal.h"
#include "renderer/tr_scene/scene.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_skin/skin.h"
#include "renderer/tr_world/entities.h"
#include "renderer/tr_world/lights/light_grid.h"
#include "renderer/tr_world/load.h"

// Swaps function tables between the engine and the renderer. The caller's table of services is
// copied into the global ri, through which renderer code such as the capability checks and the
// command registration reaches cvars and console commands, and a table of the renderer's own entry
// points is returned. It has to run before any code that calls through ri. The version argument is
// unnamed and has no effect on the result.
refexport_t* GetRefAPI(int /*apiVersion*/, const refimport_t* services)
{
    Log::Debug("GetRefAPI()");
    // The whole struct is copied, so the caller's table may go away after the call, though the
    // functions it points at must stay callable. The pointer is dereferenced unchecked and must
    // not be null.
    ri = *services;

    // Static storage keeps the table alive after the return. There is one table for the whole
    // program: a second call refills it and returns the same address.
    static refexport_t entryPoints;
    // Designated initializers must follow the order in which refexport_t declares its members, or
    // the compiler rejects them. A pointer left out here compiles without an error and is null
    // unless the struct gives it a default, so a new entry point needs a line here as well as a
    // member there.
    entryPoints = {
        .RE_Shutdown = RE_Shutdown,
        .RE_BeginRegistration = RE_BeginRegistration,
        .RE_RegisterModel = RE_RegisterModel,
        .RE_RegisterSkin = RE_RegisterSkin,
        .RE_RegisterShader = RE_RegisterShader,
        .RE_RegisterFont = RE_RegisterFont,
        .RE_UnregisterFont = RE_UnregisterFont,
        .RE_Glyph = RE_Glyph,
        .RE_GlyphChar = RE_GlyphChar,
        .RE_LoadWorldMap = RE_LoadWorldMap,
        .RE_SetWorldVisData = RE_SetWorldVisData,
        .RE_EndRegistration = RE_EndRegistration,
        .RE_ClearScene = RE_ClearScene,
        .RE_AddRefEntityToScene = RE_AddRefEntityToScene,
        .R_LightForPoint = R_LightForPoint,
        .RE_AddPolyToSceneKd = RE_AddPolyToSceneKd,
        .RE_AddPolysToScene = RE_AddPolysToScene,
        .RE_AddDynamicLightToSceneKd = RE_AddDynamicLightToSceneKd,
        .RE_AddDynamicLightToSceneMv3A = RE_AddDynamicLightToSceneMv3A,
        .RE_RenderScene = RE_RenderScene,
        .RE_SetColor = RE_SetColor,
        .RE_SetClipRegion = RE_SetClipRegion,
        .RE_StretchPic = RE_StretchPic,
        .RE_RotatedPic = RE_RotatedPic,
        .RE_StretchPicGradient = RE_StretchPicGradient,
        .RE_2DPolyies = RE_2DPolyies,
        .RE_BeginFrame = RE_BeginFrame,
        .RE_EndFrame = RE_EndFrame,
        .R_MarkFragments = R_MarkFragments,
        .RE_ProjectDecal = RE_ProjectDecal,
        .RE_ClearDecals = RE_ClearDecals,
        .RE_LerpTagKd = RE_LerpTagKd,
        .R_ModelBounds = R_ModelBounds,
        .R_RemapShader = R_RemapShader,
        .R_GetEntityToken = R_GetEntityToken,
        .R_inPVS = R_inPVS,
        .R_inPVVS = R_inPVVS,
        .RE_LoadDynamicShader = RE_LoadDynamicShader,
        .RE_Finish = RE_Finish,
        .RE_TakeVideoFrame = RE_TakeVideoFrame,
        .RE_AddRefLightToScene = RE_AddRefLightToScene,
        .RE_RegisterAnimation = RE_RegisterAnimation,
        .RE_CheckSkeleton = RE_CheckSkeleton,
        .RE_BuildSkeleton = RE_BuildSkeleton,
        .RE_BlendSkeleton = RE_BlendSkeleton,
        .RE_BoneIndex = RE_BoneIndex,
        .RE_AnimNumFrames = RE_AnimNumFrames,
        .RE_AnimFrameRate = RE_AnimFrameRate,
        .RE_RegisterVisTest = RE_RegisterVisTest,
        .RE_AddVisTestToScene = RE_AddVisTestToScene,
        .RE_CheckVisibility = RE_CheckVisibility,
        .RE_UnregisterVisTest = RE_UnregisterVisTest,
        .RE_SetColorGrading = RE_SetColorGrading,
        .RE_ScissorEnable = RE_ScissorEnable,
        .RE_ScissorSet = RE_ScissorSet,
        .R_SetAltShaderTokens = R_SetAltShaderTokens,
        .RE_GetTextureSize = RE_GetTextureSize,
        .RE_2DPolyiesIndexed = RE_2DPolyiesIndexed,
        .RE_GenerateTexture = RE_GenerateTexture,
        .RE_GetShaderNameFromHandle = RE_GetShaderNameFromHandle,
        .RE_SendBotDebugDrawCommands = RE_SendBotDebugDrawCommands,
    };
    // The caller borrows this table and must not free it. As it is not const, a change made
    // through the pointer is seen by every other holder until the next call fills the table again.
    return &entryPoints;
}
