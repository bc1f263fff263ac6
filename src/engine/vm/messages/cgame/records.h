// What the client game module writes into its command ring (vm/ipc/command_ring.h): sound, the scene and 2D drawing.
// The numbers that are missing here belong to requests.h.
#pragma once

#include "core/text/color.h"
#include "vm/messages/cgame/encodings.h"
#include "vm/messages/common.h"
#include "vm/records/polygons.h"

namespace CGame {

enum RecordNumber : uint16_t {
    START_SOUND = 16,
    START_LOCAL_SOUND = 17,
    CLEAR_LOOPING_SOUNDS = 18,
    ADD_LOOPING_SOUND = 19,
    STOP_LOOPING_SOUND = 20,
    SET_ENTITY_POSITION = 21,
    SET_LISTENER = 22,
    START_MUSIC = 24,
    STOP_MUSIC = 25,
    SET_ENTITY_VELOCITY = 26,
    SET_REVERB = 27,
    BEGIN_SAMPLE_REGISTRATION = 28,
    END_SAMPLE_REGISTRATION = 29,
    SCISSOR_ENABLE = 32,
    SCISSOR_SET = 33,
    CLEAR_SCENE = 40,
    ADD_REF_ENTITY = 41,
    ADD_POLY = 42,
    ADD_POLYS = 43,
    ADD_LIGHT = 44,
    ADD_SIMPLE_LIGHT = 45,
    RENDER_SCENE = 46,
    DRAW_POLYS_INDEXED = 47,
    SET_COLOR = 48,
    SET_CLIP_REGION = 49,
    RESET_CLIP_REGION = 50,
    STRETCH_PIC = 51,
    ROTATED_PIC = 52,
    ADD_VIS_TEST = 64,
    UNREGISTER_VIS_TEST = 66,
    SET_COLOR_GRADING = 67,
};

template <RecordNumber Number, typename... Arguments>
using Record = VM::Async<VM::MAJOR_GAME, Number, Arguments...>;

// ---- Sound. A record with a bad entity, sample or slot, or with a NaN, is ignored.

// (at the origin instead of on the entity, origin, entity, sample)
using StartSoundMsg = Record<START_SOUND, bool, glm::vec3, int, int>;
// (sample)
using StartLocalSoundMsg = Record<START_LOCAL_SOUND, int>;
// A loop plays until it is cleared and not added again in the same frame.
using ClearLoopingSoundsMsg = Record<CLEAR_LOOPING_SOUNDS>;
using AddLoopingSoundMsg = Record<ADD_LOOPING_SOUND, int, int>; // (entity, sample)
using StopLoopingSoundMsg = Record<STOP_LOOPING_SOUND, int>;    // (entity)
using SetEntityPositionMsg = Record<SET_ENTITY_POSITION, int, glm::vec3>;
using SetEntityVelocityMsg = Record<SET_ENTITY_VELOCITY, int, glm::vec3>;
// (entity, its forward, left and up)
using SetListenerMsg = Record<SET_LISTENER, int, std::array<glm::vec3, 3>>;
// (the sample that leads in, the one that loops)
using StartMusicMsg = Record<START_MUSIC, std::string, std::string>;
using StopMusicMsg = Record<STOP_MUSIC>;
// (slot 0 to 2, preset name, ratio)
using SetReverbMsg = Record<SET_REVERB, int, std::string, float>;
// Samples that are not registered between these two are freed. Flush the ring after the first.
using BeginSampleRegistrationMsg = Record<BEGIN_SAMPLE_REGISTRATION>;
using EndSampleRegistrationMsg = Record<END_SAMPLE_REGISTRATION>;

// ---- The scene: clear it, add to it, render it

using ClearSceneMsg = Record<CLEAR_SCENE>;
using AddRefEntityMsg = Record<ADD_REF_ENTITY, refEntity_t>;
// (material, vertices)
using AddPolyMsg = Record<ADD_POLY, int, std::vector<polyVert_t>>;
// (material, vertices, vertices per polygon, polygons)
using AddPolysMsg = Record<ADD_POLYS, int, std::vector<polyVert_t>, int, int>;
// (origin, radius, intensity, colour, material, dynamicLightFlags_t)
using AddLightMsg = Record<ADD_LIGHT, glm::vec3, float, float, glm::vec3, int, int>;
// (origin, radius, colour)
using AddSimpleLightMsg = Record<ADD_SIMPLE_LIGHT, glm::vec3, float, glm::vec3>;
// (test, position, depth adjustment, area)
using AddVisTestMsg = Record<ADD_VIS_TEST, int, glm::vec3, float, float>;
using UnregisterVisTestMsg = Record<UNREGISTER_VIS_TEST, int>;
// (slot, material)
using SetColorGradingMsg = Record<SET_COLOR_GRADING, int, int>;
using RenderSceneMsg = Record<RENDER_SCENE, refdef_t>;

// ---- 2D drawing, in pixels

struct Picture {
    float x, y, width, height;
    float s1, t1, s2, t2; // the texture coordinates of its top left and bottom right
    int32_t material;
};
static_assert(sizeof(Picture) == 36);

using SetColorMsg = Record<SET_COLOR, Color::Color>;
using StretchPicMsg = Record<STRETCH_PIC, Picture>;
// (picture, angle)
using RotatedPicMsg = Record<ROTATED_PIC, Picture, float>;
// (vertices, their count, indexes, their count, x offset, y offset, material)
using DrawPolysIndexedMsg =
    Record<DRAW_POLYS_INDEXED, std::vector<polyVert_t>, int, std::vector<int>, int, int, int, int>;
using SetClipRegionMsg = Record<SET_CLIP_REGION, glm::vec4>;
using ResetClipRegionMsg = Record<RESET_CLIP_REGION>;
using ScissorEnableMsg = Record<SCISSOR_ENABLE, bool>;
// (x, y, width, height)
using ScissorSetMsg = Record<SCISSOR_SET, int, int, int, int>;

} // namespace CGame
