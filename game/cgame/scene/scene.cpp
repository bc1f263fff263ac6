// Loading the world and describing each frame of it to the renderer.
#include "cgame/scene/scene.h"

#include "module/command_ring.h"
#include "module/module.h"
#include "shared/entity.h"
#include "vm/messages/cgame/records.h"
#include "vm/messages/cgame/requests.h"

#include <glm/geometric.hpp>

namespace CGame {
namespace {

// Registers the map, the player model and the props once, then rebuilds the renderer's scene from
// nothing in each Draw. Props place themselves by the time alone, while doors and other players
// come from the entities passed in and the player's own body from the player state. Everything is
// posed at view.time, so that all of it shows the same moment. The order within Draw matters:
// clear, add, render.
constexpr float MIN_WALKING_SPEED = 20; // units a second

// The map goes first, because names such as "*1" refer to the models inside the loaded map.
std::vector<int> LoadWorld(std::string_view mapName, int inlineModelCount)
{
    Module::Send<LoadWorldMapMsg>(Str::Format("maps/%s.bsp", mapName));
    std::vector<int> inlineModels;
    for (int number = 0; number < inlineModelCount; number++) {
        inlineModels.push_back(Module::Ask<RegisterModelMsg>(Str::Format("*%d", number)));
    }
    return inlineModels;
}

} // namespace

// The order of the fields in the class matters here: the world is loaded before the other models,
// and the figure is registered before its two animations.
Scene::Scene(std::string_view mapName, std::span<const Game::MapEntity> mapEntities, int inlineModelCount)
    : inlineModels(LoadWorld(mapName, inlineModelCount)),
      figureModel(Module::Ask<RegisterModelMsg>("models/figure.iqm")), standing("models/figure.iqm:stand"),
      walking("models/figure.iqm:walk")
{
    for (const Game::MapEntity& entity : mapEntities) {
        if (std::unique_ptr<Prop> prop = MakeProp(entity)) {
            props.push_back(std::move(prop));
        }
    }
}

void Scene::Draw(const refdef_t& view, const Game::PlayerState& player, std::span<const entityState_t> entities) const
{
    Module::Queue<ClearSceneMsg>();

    for (const std::unique_ptr<Prop>& prop : props) {
        prop->AddToScene(view.time);
    }
    for (const entityState_t& entity : entities) {
        // The player's own entity is skipped, since the body is added below from the player state.
        if (entity.eType == Game::ENTITY_DOOR) {
            AddDoor(entity, view.time);
        } else if (entity.eType == Game::ENTITY_PLAYER && entity.number != player.clientNum) {
            Module::Queue<AddRefEntityMsg>(
                MakeFigure(entity.pos.trBase, entity.pos.trDelta, entity.apos.trBase.y, view.time));
        }
    }

    refEntity_t ownBody = MakeFigure(player.origin, player.velocity, player.viewAngles.y, view.time);
    // Keeps the body out of the player's own view but lets mirrors show it.
    ownBody.renderFlags = RF_THIRD_PERSON;
    Module::Queue<AddRefEntityMsg>(ownBody);

    Module::Queue<RenderSceneMsg>(view);
}

void Scene::AddDoor(const entityState_t& door, int time) const
{
    // Model 0 is the world itself, so a door never uses it. The upper bound guards the lookup
    // against an index beyond the loaded models.
    if (door.modelindex > 0 && door.modelindex < std::ssize(inlineModels)) {
        Module::Queue<AddRefEntityMsg>(MakeModel(inlineModels[door.modelindex], Game::PositionAt(door.pos, time)));
    }
}

refEntity_t Scene::MakeFigure(const glm::vec3& origin, const glm::vec3& velocity, float yaw, int time) const
{
    refEntity_t figure = MakeModel(figureModel, origin, yaw);
    // Only level speed counts, so someone falling straight down stands. A velocity of (12, 16,
    // -300) has a level speed of 20 and just counts as walking.
    const bool isWalking = glm::length(glm::vec2(velocity)) >= MIN_WALKING_SPEED;
    (isWalking ? walking : standing).Pose(figure, time);
    return figure;
}

} // namespace CGame
