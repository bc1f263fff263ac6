// The client game module's requests to the engine. The numbers that are missing here belong to records.h.
//
// A "size" is that of a buffer for the returned text, which is cut to one byte less. A size below 1 is a drop.
#pragma once

#include "network/records/user_command.h"
#include "vm/messages/cgame/encodings.h"
#include "vm/messages/common.h"
#include "vm/records/handles.h"
#include "vm/records/mouse_mode.h"
#include "vm/records/polygons.h"

namespace CGame {

enum RequestNumber : uint16_t {
    SEND_CLIENT_COMMAND = 0,
    UPDATE_SCREEN = 1,
    MARK_FRAGMENTS = 2,
    GET_CURRENT_SNAPSHOT_NUMBER = 3,
    GET_SNAPSHOT = 4,
    GET_CURRENT_CMD_NUMBER = 5,
    GET_USER_CMD = 6,
    SET_USER_CMD_VALUES = 7,
    GET_ENTITY_TOKEN = 8,
    REGISTER_BUTTON_COMMANDS = 9,
    QUOTE_STRING = 10,
    GETTEXT = 11,
    PGETTEXT = 12,
    GETTEXT_PLURAL = 13,
    CHANGE_TEAM = 14,
    PREPARE_KEY_UP = 15,
    REGISTER_SOUND = 23,
    SET_ALT_SHADER_TOKENS = 30,
    GET_SHADER_NAME = 31,
    IN_PVVS = 34,
    LOAD_WORLD_MAP = 35,
    REGISTER_MODEL = 36,
    REGISTER_SKIN = 37,
    REGISTER_SHADER = 38,
    MODEL_BOUNDS = 53,
    LERP_TAG = 54,
    REMAP_SHADER = 55,
    IN_PVS = 56,
    LIGHT_FOR_POINT = 57,
    REGISTER_ANIMATION = 58,
    BUILD_SKELETON = 59,
    BONE_INDEX = 60,
    ANIM_NUM_FRAMES = 61,
    ANIM_FRAME_RATE = 62,
    REGISTER_VIS_TEST = 63,
    CHECK_VISIBILITY = 65,
    GET_TEXTURE_SIZE = 68,
    GENERATE_TEXTURE = 69,
    GET_KEY_CATCHER = 70,
    SET_KEY_CATCHER = 71,
    GET_KEYS_FOR_COMMANDS = 72,
    GET_CONSOLE_KEYS = 73,
    SET_CONSOLE_KEYS = 74,
    GET_CHAR_FOR_SCANCODE = 75,
    SET_BINDING = 76,
    RELEASE_KEYS = 77,
    CLEAR_BUTTONS = 78,
    KEYS_DOWN = 79,
    SET_MOUSE_MODE = 80,
    GET_SERVER_COUNT = 81,
    GET_SERVER_INFO = 82,
    GET_SERVER_PING = 83,
    MARK_SERVER_VISIBLE = 84,
    SERVER_IS_VISIBLE = 85,
    UPDATE_VISIBLE_PINGS = 86,
    RESET_PINGS = 87,
    SERVER_STATUS = 88,
    RESET_SERVER_STATUS = 89,
};

using VM::Reply;

template <RequestNumber Number, typename Answer, typename... Arguments>
using Query = VM::Sync<VM::MAJOR_GAME, Number, Answer, Arguments...>;

template <RequestNumber Number, typename... Arguments>
using Order = VM::Async<VM::MAJOR_GAME, Number, Arguments...>;

// ---- The connection

// Queues a reliable command for the server.
using SendClientCommandMsg = Query<SEND_CLIENT_COMMAND, Reply<>, std::string>;
// Draws a frame, with the usual messages to the module, unless one is being drawn.
using UpdateScreenMsg = Query<UPDATE_SCREEN, Reply<>>;
// -> (number, server time) of the newest snapshot
using GetCurrentSnapshotNumberMsg = Query<GET_CURRENT_SNAPSHOT_NUMBER, Reply<int, int>>;
// (number) -> (it is held, snapshot). The last 32 are kept; a number beyond the newest is a drop.
using GetSnapshotMsg = Query<GET_SNAPSHOT, Reply<bool, cgSnapshot_t>, int>;
// -> the number of the newest user command
using GetCurrentCmdNumberMsg = Query<GET_CURRENT_CMD_NUMBER, Reply<int>>;
// (number) -> (it is held, command). The last 64 are kept; a number beyond the newest is a drop.
using GetUserCmdMsg = Query<GET_USER_CMD, Reply<bool, usercmd_t>, int>;
// (usercmd_t::weapon, usercmd_t::flags, factor on the mouse's sensitivity), for all later user commands
using SetUserCmdValuesMsg = Order<SET_USER_CMD_VALUES, int, int, float>;

// ---- The renderer's resources, by name -> handle

using RegisterModelMsg = Query<REGISTER_MODEL, Reply<int>, std::string>;
using RegisterSkinMsg = Query<REGISTER_SKIN, Reply<int>, std::string>;
using RegisterShaderMsg = Query<REGISTER_SHADER, Reply<int>, std::string, RegisterShaderFlags_t>;
using RegisterAnimationMsg = Query<REGISTER_ANIMATION, Reply<int>, std::string>;
using RegisterVisTestMsg = Query<REGISTER_VIS_TEST, Reply<int>>;

// ---- Materials

// (RGBA pixels, width, height) -> material
using GenerateTextureMsg = Query<GENERATE_TEXTURE, Reply<int>, std::vector<uint8_t>, int, int>;
// (material) -> (width, height)
using GetTextureSizeMsg = Query<GET_TEXTURE_SIZE, Reply<int, int>, int>;
using GetShaderNameMsg = Query<GET_SHADER_NAME, Reply<std::string>, int>;
// (old name, new name, time offset)
using RemapShaderMsg = Order<REMAP_SHADER, std::string, std::string, std::string>;
using SetAltShaderTokensMsg = Order<SET_ALT_SHADER_TOKENS, std::string>;

// ---- The world

// ("maps/NAME.bsp")
using LoadWorldMapMsg = Order<LOAD_WORLD_MAP, std::string>;
// (size) -> (there was one, the next token of the map's entity text)
using GetEntityTokenMsg = Query<GET_ENTITY_TOKEN, Reply<bool, std::string>, int>;
// Whether one point may be seen from the other, or from anywhere that the other can see.
using InPVSMsg = Query<IN_PVS, Reply<bool>, glm::vec3, glm::vec3>;
using InPVVSMsg = Query<IN_PVVS, Reply<bool>, glm::vec3, glm::vec3>;
// (point) -> (ambient light, directed light, its direction, the map has a light grid)
using LightForPointMsg = Query<LIGHT_FOR_POINT, Reply<glm::vec3, glm::vec3, glm::vec3, int>, glm::vec3>;
// (polygon, projection, most points, most fragments) -> (exactly that many points, the fragments)
using MarkFragmentsMsg = Query<MARK_FRAGMENTS, Reply<std::vector<glm::vec3>, std::vector<markFragment_t>>,
                               std::vector<glm::vec3>, glm::vec3, int, int>;
// (test) -> the visible share
using CheckVisibilityMsg = Query<CHECK_VISIBILITY, Reply<float>, int>;

// ---- Models and animations

// (model) -> (mins, maxs)
using ModelBoundsMsg = Query<MODEL_BOUNDS, Reply<glm::vec3, glm::vec3>, int>;
// (entity, tag name, first index to look at) -> (where it is, its index or -1)
using LerpTagMsg = Query<LERP_TAG, Reply<orientation_t, int>, refEntity_t, std::string, int>;
// (animation, start frame, end frame, fraction, clear the root's origin) -> (pose, success). The pose is relative
// and has the scale 0; an entity needs it absolute and with a scale.
using BuildSkeletonMsg = Query<BUILD_SKELETON, Reply<refSkeleton_t, int>, int, int, int, float, bool>;
// (model, bone name)
using BoneIndexMsg = Query<BONE_INDEX, Reply<int>, int, std::string>;
using AnimNumFramesMsg = Query<ANIM_NUM_FRAMES, Reply<int>, int>;
using AnimFrameRateMsg = Query<ANIM_FRAME_RATE, Reply<int>, int>;

// ---- Input

// (comma-separated names) Name N becomes the commands "+name" and "-name" for button N of the user command.
using RegisterButtonCommandsMsg = Order<REGISTER_BUTTON_COMMANDS, std::string>;
using ClearButtonsMsg = Order<CLEAR_BUTTONS>;
// From within a "+" command of the module: has its "-" form run when the key is released.
using PrepareKeyUpMsg = Query<PREPARE_KEY_UP, Reply<>>;
// Selects whose bindings apply.
using ChangeTeamMsg = Query<CHANGE_TEAM, Reply<>, int>;
// The KEYCATCH_ bits. The console's cannot be taken away.
using GetKeyCatcherMsg = Query<GET_KEY_CATCHER, Reply<int>>;
using SetKeyCatcherMsg = Order<SET_KEY_CATCHER, int>;
// (team, commands) -> the keys of each
using GetKeysForCommandsMsg =
    Query<GET_KEYS_FOR_COMMANDS, Reply<std::vector<std::vector<Keyboard::Key>>>, int, std::vector<std::string>>;
// (key, team, command)
using SetBindingMsg = Order<SET_BINDING, Keyboard::Key, int, std::string>;
using GetConsoleKeysMsg = Query<GET_CONSOLE_KEYS, Reply<std::vector<Keyboard::Key>>>;
using SetConsoleKeysMsg = Order<SET_CONSOLE_KEYS, std::vector<Keyboard::Key>>;
// (scancode) -> its character in the player's layout, or 0
using GetCharForScancodeMsg = Query<GET_CHAR_FOR_SCANCODE, Reply<int>, int>;
using KeysDownMsg = Query<KEYS_DOWN, Reply<std::vector<bool>>, std::vector<Keyboard::Key>>;
using ReleaseKeysMsg = Order<RELEASE_KEYS>;
using SetMouseModeMsg = Order<SET_MOUSE_MODE, MouseMode>;

// ---- The server browser. A list is 0 (local), 1 (global) or 2 (favourites); a bad list or index is no error.

// (list)
using GetServerCountMsg = Query<GET_SERVER_COUNT, Reply<int>, int>;
// (list, index, size) -> an info string
using GetServerInfoMsg = Query<GET_SERVER_INFO, Reply<std::string>, int, int, int>;
// (list, index)
using GetServerPingMsg = Query<GET_SERVER_PING, Reply<int>, int, int>;
using ServerIsVisibleMsg = Query<SERVER_IS_VISIBLE, Reply<bool>, int, int>;
// (list, index or -1 for all, visible)
using MarkServerVisibleMsg = Order<MARK_SERVER_VISIBLE, int, int, bool>;
// (list) -> there is more to come. Pings the visible servers that have not been pinged; repeat it while it is true.
using UpdateVisiblePingsMsg = Query<UPDATE_VISIBLE_PINGS, Reply<bool>, int>;
using ResetPingsMsg = Order<RESET_PINGS, int>;
// (address, size) -> (status, 1), or ("", 0) until the answer is in
using ServerStatusMsg = Query<SERVER_STATUS, Reply<std::string, int>, std::string, int>;
// Frees the slots of status requests. None is free before the first of these.
using ResetServerStatusMsg = Order<RESET_SERVER_STATUS>;

// ---- Texts and sounds

// (size, text)
using QuoteStringMsg = Query<QUOTE_STRING, Reply<std::string>, int, std::string>;
using GettextMsg = Query<GETTEXT, Reply<std::string>, int, std::string>;
// (size, context, text)
using PgettextMsg = Query<PGETTEXT, Reply<std::string>, int, std::string, std::string>;
// (size, singular, plural, number)
using GettextPluralMsg = Query<GETTEXT_PLURAL, Reply<std::string>, int, std::string, std::string, int>;
// (name) -> sample
using RegisterSoundMsg = Query<REGISTER_SOUND, Reply<int>, std::string>;

} // namespace CGame
