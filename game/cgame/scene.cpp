// Loading the world and describing each frame of it to the renderer.
#include "cgame/scene.h"

#include "module/command_ring.h"
#include "module/module.h"
#include "shared/entity.h"
#include "vm/messages/cgame/records.h"
#include "vm/messages/cgame/requests.h"

#include <glm/gtc/constants.hpp>

namespace CGame {
namespace {

// The constructor has the renderer load the map and register models and the glow material, whose
// handles Draw then uses in each frame. Draw describes the whole scene anew: it clears the last
// one, queues mirrors, wisps, doors and players, and queues the view last, since the rendering
// covers what was added before it. Wisps and players both end as sprites in AddGlow.
constexpr int WISP_ORBIT_MSEC = 9000;
constexpr float WISP_LIGHT_RANGE = 220;
constexpr float WISP_SIZE = 14;
constexpr float PLAYER_GLOW_SIZE = 36;
constexpr glm::vec3 PLAYER_COLOR{0.4f, 1, 0.6f};

refEntity_t MakeEntity(refEntityType_t type, const glm::vec3& origin)
{
    refEntity_t entity{};
    entity.reType = type;
    entity.origin = origin;
    // The mirrors in Draw depend on the two origins being equal.
    entity.oldOrigin = origin;
    entity.axis = glm::mat3(1);
    entity.color = glm::u8vec4(UINT8_MAX);
    return entity;
}

} // namespace

Scene::Scene(std::string_view mapName, std::span<const Game::MapEntity> mapEntities, int inlineModelCount)
{
    Module::Send<LoadWorldMapMsg>(Str::Format("maps/%s.bsp", mapName));
    for (int number = 0; number < inlineModelCount; number++) {
        // The handles are stored by number, so that a door's modelindex picks its model directly.
        // "*N" names a model inside the loaded map, so the map has to be loaded first.
        inlineModels.push_back(Module::Ask<RegisterModelMsg>(Str::Format("*%d", number)));
    }
    glowMaterial = Module::Ask<RegisterShaderMsg>("gfx/glow", RSF_SPRITE);

    for (const Game::MapEntity& entity : mapEntities) {
        if (entity.ClassName() == "misc_mirror") {
            mirrors.push_back(entity.Vector("origin"));
        } else if (entity.ClassName() == "misc_wisp") {
            wisps.push_back({entity.Vector("origin"), entity.Number("radius"), entity.Vector("_color", glm::vec3(1))});
        }
    }
}

void Scene::Draw(const refdef_t& view, const Game::PlayerState& player, std::span<const entityState_t> entities) const
{
    Module::Queue<ClearSceneMsg>();

    // A portal entity whose two origins are equal makes the portal surface next to it a mirror.
    for (const glm::vec3& mirror : mirrors) {
        Module::Queue<AddRefEntityMsg>(MakeEntity(RT_PORTALSURFACE, mirror));
    }
    for (const Wisp& wisp : wisps) {
        // Wisps and doors are both placed by view.time, so that `freezetime` holds them still
        // together.
        AddWisp(wisp, view.time);
    }
    for (const entityState_t& entity : entities) {
        if (entity.eType == Game::ENTITY_DOOR) {
            AddDoor(entity, view.time);
        } else if (entity.eType == Game::ENTITY_PLAYER && entity.number != player.clientNum) {
            AddPlayer(entity.pos.trBase, 0);
        }
    }
    // The player's own entity is skipped above and drawn from `player` instead, whose position is
    // the predicted one outside demos. RF_THIRD_PERSON hides the glow from the player's own eyes
    // and leaves it visible in mirrors.
    AddPlayer(player.origin, RF_THIRD_PERSON);

    Module::Queue<RenderSceneMsg>(view);
}

void Scene::AddWisp(const Wisp& wisp, int time) const
{
    // The remainder is taken before the conversion to float, which keeps the angle exact enough at
    // large times. At 2250 msec it is a quarter turn, so the wisp stands orbitRadius along y from
    // its center.
    const float angle = glm::two_pi<float>() * static_cast<float>(time % WISP_ORBIT_MSEC) / WISP_ORBIT_MSEC;
    const glm::vec3 origin = wisp.center + wisp.orbitRadius * glm::vec3(std::cos(angle), std::sin(angle), 0);
    Module::Queue<AddSimpleLightMsg>(origin, WISP_LIGHT_RANGE, wisp.color);
    AddGlow(origin, WISP_SIZE, wisp.color, 0);
}

void Scene::AddDoor(const entityState_t& door, int time) const
{
    // Number 0 is the world itself and no door. An index beyond the registered models is skipped
    // rather than read past the vector.
    if (door.modelindex > 0 && door.modelindex < std::ssize(inlineModels)) {
        refEntity_t entity = MakeEntity(RT_MODEL, Game::PositionAt(door.pos, time));
        entity.model = inlineModels[door.modelindex];
        Module::Queue<AddRefEntityMsg>(entity);
    }
}

void Scene::AddPlayer(const glm::vec3& origin, int renderFlags) const
{
    AddGlow(origin, PLAYER_GLOW_SIZE, PLAYER_COLOR, renderFlags);
}

void Scene::AddGlow(const glm::vec3& origin, float radius, const glm::vec3& color, int renderFlags) const
{
    refEntity_t sprite = MakeEntity(RT_SPRITE, origin);
    sprite.renderFlags = renderFlags;
    sprite.customShader = glowMaterial;
    sprite.radius = radius;
    // A map's color may exceed 1, and the clamp keeps the scaled value within a byte. PLAYER_COLOR
    // becomes 102, 255, 153 with alpha 255.
    sprite.color = glm::vec4(glm::clamp(color, 0.0f, 1.0f), 1) * float{UINT8_MAX};
    Module::Queue<AddRefEntityMsg>(sprite);
}

} // namespace CGame
