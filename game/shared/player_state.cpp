// The field table of the player state.
#include "shared/player_state.h"

#include "core/text/format.h"

namespace Game {

NetcodeTable PlayerStateFields()
{
    NetcodeTable fields;
    const auto add = [&](std::string name, size_t offset, int32_t bits) {
        fields.push_back({std::move(name), static_cast<int32_t>(offset), bits});
    };
    // Steps by four bytes, which fits both the float vectors and the int32_t array: "origin[2]"
    // lies 8 bytes after "origin[0]".
    const auto addTriple = [&](std::string_view name, size_t offset, int32_t bits) {
        for (int axis = 0; axis < 3; ++axis) {
            add(Str::Format("%s[%d]", name, axis), offset + axis * sizeof(int32_t), bits);
        }
    };

    // A delta ends at its last changed field, so the busiest come first.
    add("commandTime", offsetof(PlayerState, commandTime), 32);
    addTriple("origin", offsetof(PlayerState, origin), NET_FIELD_FLOAT);
    addTriple("velocity", offsetof(PlayerState, velocity), NET_FIELD_FLOAT);
    addTriple("viewAngles", offsetof(PlayerState, viewAngles), NET_FIELD_FLOAT);
    add("moveFlags", offsetof(PlayerState, moveFlags), 8);
    add("ping", offsetof(PlayerState, ping), 10);
    // A negative width marks a signed field, so a score travels as -32768 to 32767.
    add("score", offsetof(PlayerState, score), -16);
    // SetViewAngles stores these as uint16_t, so 16 unsigned bits lose nothing.
    addTriple("deltaAngles", offsetof(PlayerState, deltaAngles), 16);
    add("viewheight", offsetof(PlayerState, viewheight), -8);
    // Every offset listed here must stay below PLAYER_STATE_SIZE, which ends where unused2 begins.
    // A new member that is to travel needs a row here as well.
    add("clientNum", offsetof(PlayerState, clientNum), 8);
    return fields;
}

} // namespace Game
