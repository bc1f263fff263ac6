// Sets the shared memory up and tells the engine how much of it is in use.
#include "sgame/shared_data.h"

#include "core/error.h"
#include "module/module.h"
#include "vm/messages/sgame.h"

namespace Game {
namespace {

constexpr int ENTITY_BYTES = sizeof(gameEntity_t);
constexpr int PLAYER_BYTES = sizeof(PlayerState);

} // namespace

SharedData::SharedData() : memory(Module::CreateSharedMemory(sizeof(Layout)))
{
    Module::Send<SGame::LocateGameDataShmMsg>(memory, entityCount, ENTITY_BYTES, PLAYER_BYTES);
}

gameEntity_t& SharedData::AddEntity()
{
    if (entityCount == ENTITYNUM_NONE) {
        Sys::Drop("The map has too many entities");
    }
    gameEntity_t& entity = Entity(entityCount);
    entity.state.number = entityCount++;
    Module::Send<SGame::LocateGameDataMsg>(entityCount, ENTITY_BYTES, PLAYER_BYTES);
    return entity;
}

} // namespace Game
