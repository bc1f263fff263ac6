// Walking, jumping and falling.
#include "shared/movement.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace Game {
namespace {

// In units and seconds.
constexpr float WALK_SPEED = 300;
constexpr float GROUND_ACCELERATION = 2400;
constexpr float AIR_ACCELERATION = 400;
constexpr float GRAVITY = 800;
constexpr float JUMP_SPEED = 280;
constexpr float MAX_FALL_SPEED = 2000;

constexpr float MIN_GROUND_NORMAL_Z = 0.7f; // anything steeper is a wall
constexpr float GROUND_REACH = 0.25f;
constexpr float MAX_MOVE_INPUT = 127;
constexpr float MAX_PITCH = 89;
constexpr float ANGLE_UNITS_PER_DEGREE = 65536.0f / 360.0f;

constexpr int64_t MAX_COMMAND_MSEC = 1000;
constexpr int64_t MAX_TICK_MSEC = 25;
constexpr int MAX_DEFLECTIONS = 4;

enum Angle { PITCH, YAW };

constexpr glm::vec3 UP{0, 0, 1};

struct Body {
    glm::vec3 origin;
    glm::vec3 velocity;
};

struct Surroundings {
    const BrushWorld& world;
    std::span<const Obstacle> obstacles;

    Trace Sweep(const glm::vec3& from, const glm::vec3& way) const
    {
        return world.Sweep(PLAYER_BOX, from, from + way, obstacles);
    }
};

bool IsGround(const Trace& trace)
{
    return trace.Hit() && trace.normal.z >= MIN_GROUND_NORMAL_Z;
}

// The velocity that the keys ask for. Two keys at once are no faster than one.
glm::vec2 WishedVelocity(const usercmd_t& command, float yawDegrees)
{
    const float yaw = glm::radians(yawDegrees);
    const glm::vec2 forward{std::cos(yaw), std::sin(yaw)};
    const glm::vec2 right{forward.y, -forward.x};
    const glm::vec2 input = (forward * float(command.forwardmove) + right * float(command.rightmove)) / MAX_MOVE_INPUT;
    return input * (WALK_SPEED / std::max(glm::length(input), 1.0f));
}

void Accelerate(glm::vec3& velocity, const glm::vec2& wished, float maxChange)
{
    const glm::vec2 change = wished - glm::vec2(velocity);
    const float size = glm::length(change);
    velocity = glm::vec3(size <= maxChange ? wished : glm::vec2(velocity) + change * (maxChange / size), velocity.z);
}

// Removes the part that points into the surface and a little more, so that rounding leaves none.
glm::vec3 Deflect(const glm::vec3& velocity, const glm::vec3& normal)
{
    constexpr float EXCESS = 1.002f;
    return velocity - normal * (std::min(glm::dot(velocity, normal), 0.0f) * EXCESS);
}

// Moves along whatever is in the way. Returns whether anything was.
bool Slide(Body& body, float seconds, const Surroundings& surroundings)
{
    glm::vec3 previousNormal{0};
    for (int deflections = 0; deflections < MAX_DEFLECTIONS; ++deflections) {
        const Trace trace = surroundings.Sweep(body.origin, body.velocity * seconds);
        body.origin = trace.end;
        if (!trace.Hit()) {
            return deflections > 0;
        }
        seconds *= 1 - trace.fraction;
        body.velocity = Deflect(body.velocity, trace.normal);

        // Between two surfaces the only way on is the line that they share.
        const glm::vec3 crease = glm::cross(previousNormal, trace.normal);
        const float creaseSquared = glm::dot(crease, crease);
        if (glm::dot(body.velocity, previousNormal) < 0 && creaseSquared > 0) {
            body.velocity = crease * (glm::dot(body.velocity, crease) / creaseSquared);
        }
        previousNormal = trace.normal;
    }
    return true;
}

// Puts the body on the ground if there is any within the distance.
bool Land(Body& body, float distance, const Surroundings& surroundings)
{
    const Trace trace = surroundings.Sweep(body.origin, -UP * distance);
    if (!IsGround(trace)) {
        return false;
    }
    body.origin = trace.end;
    body.velocity.z = 0;
    return true;
}

// Follows the ground up and down stairs and ramps. Returns whether the body is still on it.
bool Walk(Body& body, float seconds, const Surroundings& surroundings)
{
    const Body start = body;
    if (Slide(body, seconds, surroundings)) {
        const auto progress = [&](const Body& end) { return glm::length(glm::vec2(end.origin - start.origin)); };
        Body raised{surroundings.Sweep(start.origin, UP * STEP_HEIGHT).end, start.velocity};
        Slide(raised, seconds, surroundings);
        if (Land(raised, STEP_HEIGHT + GROUND_REACH, surroundings) && progress(raised) > progress(body)) {
            body = raised;
        }
    }
    return Land(body, STEP_HEIGHT, surroundings);
}

// Returns whether the body has landed. Gravity acts half before and half after the move, which makes the height of a
// jump the same at every frame rate.
bool Fly(Body& body, float seconds, const Surroundings& surroundings)
{
    const auto fall = [&] { body.velocity.z = std::max(body.velocity.z - GRAVITY * seconds / 2, -MAX_FALL_SPEED); };
    fall();
    const bool descending = body.velocity.z <= 0;
    const bool touched = Slide(body, seconds, surroundings);
    fall();
    return (descending || touched) && Land(body, GROUND_REACH, surroundings);
}

void Tick(PlayerState& player, const usercmd_t& command, float seconds, const Surroundings& surroundings)
{
    Body body{player.origin, player.velocity};
    bool onGround = player.moveFlags & MOVE_ON_GROUND;
    bool jumpHeld = (player.moveFlags & MOVE_JUMP_HELD) && command.upmove > 0;

    if (onGround && command.upmove > 0 && !jumpHeld) {
        body.velocity.z = JUMP_SPEED;
        onGround = false;
        jumpHeld = true;
    }
    Accelerate(body.velocity, WishedVelocity(command, player.viewAngles[YAW]),
               (onGround ? GROUND_ACCELERATION : AIR_ACCELERATION) * seconds);
    onGround = onGround ? Walk(body, seconds, surroundings) : Fly(body, seconds, surroundings);

    player.origin = body.origin;
    player.velocity = body.velocity;
    player.moveFlags = (onGround ? MOVE_ON_GROUND : 0) | (jumpHeld ? MOVE_JUMP_HELD : 0);
}

} // namespace

glm::vec3 ViewAngles(const PlayerState& player, const usercmd_t& command)
{
    glm::vec3 angles;
    for (int axis = 0; axis < 3; ++axis) {
        const auto units = static_cast<int16_t>(uint16_t(command.angles[axis]) + uint16_t(player.deltaAngles[axis]));
        angles[axis] = units / ANGLE_UNITS_PER_DEGREE;
    }
    angles[PITCH] = std::clamp(angles[PITCH], -MAX_PITCH, MAX_PITCH);
    return angles;
}

void SetViewAngles(PlayerState& player, const usercmd_t& command, const glm::vec3& angles)
{
    for (int axis = 0; axis < 3; ++axis) {
        const long units = std::lround(std::fmod(angles[axis], 360.0f) * ANGLE_UNITS_PER_DEGREE);
        player.deltaAngles[axis] = static_cast<uint16_t>(units - command.angles[axis]);
    }
    player.viewAngles = ViewAngles(player, command);
}

void MovePlayer(PlayerState& player, const usercmd_t& command, const BrushWorld& world,
                std::span<const Obstacle> obstacles)
{
    int64_t remaining = std::min(int64_t{command.serverTime} - player.commandTime, MAX_COMMAND_MSEC);
    if (remaining <= 0) {
        return;
    }
    player.commandTime = command.serverTime;
    player.viewAngles = ViewAngles(player, command);
    if (std::abs(player.viewAngles[PITCH]) == MAX_PITCH) {
        // Mouse movement beyond the limit is forgotten, so that the view turns back at once.
        SetViewAngles(player, command, player.viewAngles);
    }

    for (; remaining > 0; remaining -= MAX_TICK_MSEC) {
        Tick(player, command, static_cast<float>(std::min(remaining, MAX_TICK_MSEC)) / 1000.0f, {world, obstacles});
    }
}

} // namespace Game
