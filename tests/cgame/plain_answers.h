// What a test module that plays no game needs of the calls it gets: which of them draw a frame, and the answers, which
// are the player-state fields that the engine asks for at start-up and an empty return to every other call.
#pragma once

#include "module/module.h"
#include "shared/player_state.h"
#include "vm/messages/cgame/events.h"
#include "vm/messages/netcode.h"

// Answers a call as the module's last step in handling it.
inline void AnswerPlainly(uint32_t id, Util::Reader& reader)
{
    if (id == VM::GetNetcodeTablesMsg::id) {
        return Module::Handle<VM::GetNetcodeTablesMsg>(reader, [](NetcodeTable& fields, int& size) {
            fields = Game::PlayerStateFields();
            size = Game::PLAYER_STATE_SIZE;
        });
    }
    Util::Writer reply;
    reply.Write<uint32_t>(IPC::ID_RETURN);
    Module::RootChannel().SendMsg(reply);
}

// A call that draws a frame, of the menu or of the game.
inline bool IsFrame(uint32_t id)
{
    return id == CGame::CGameUiFrameMsg::id || id == CGame::CGameDrawActiveFrameMsg::id;
}
