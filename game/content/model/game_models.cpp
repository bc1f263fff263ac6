// Shapes and animates the stand-in game's models.
#include "content/model/game_models.h"

#include "content/image/noise.h"
#include "content/image/texture_set.h"

#include <cmath>

namespace Content {
namespace {

using glm::vec2;
using glm::vec3;

// Builds models from turned profiles and capsules, and animates them in loops of 24 frames driven
// by a phase. The drone is modelled anew for each frame, while the arm and the figure keep one set
// of meshes and move joints. Meshes name their materials by the same paths under which the texture
// sets are stored. GameModelFiles brings it all together and writes the one arm in two formats.
constexpr vec3 X(1, 0, 0);
constexpr vec3 Y(0, 1, 0);
constexpr vec3 Z(0, 0, 1);
constexpr int FRAME_COUNT = 24;
constexpr int SEGMENTS = 16;

constexpr char PAINT[] = "models/paint";
constexpr char STEEL[] = "models/steel";
constexpr char GLOW[] = "models/glow";

// From 0 to 2 pi over a loop.
float Phase(int frame)
{
    // Frame 23 stops at 23/24 of the turn; a frame at the full turn would repeat frame 0 and make
    // the loop stutter.
    return glm::two_pi<float>() * static_cast<float>(frame) / FRAME_COUNT;
}

// `animate` changes the bind pose for a phase.
template <typename Animate>
void AddLoop(SkeletalModel& model, std::string name, int frameRate, Animate animate)
{
    // Each frame starts as a full bind pose, so `animate` sets just what moves.
    std::vector<Pose> frames(FRAME_COUNT, model.BindPose());
    for (int frame = 0; frame < FRAME_COUNT; frame++) {
        animate(frames[frame], Phase(frame));
    }
    model.animations.push_back({std::move(name), frameRate, true, std::move(frames)});
}

Texel Striped(vec2 at, vec3 color)
{
    // The falling edges give 1 within 0.06 of the line at 0.45 and 0 beyond 0.07, a stripe with a
    // narrow soft border.
    const float stripe = glm::smoothstep(0.07f, 0.06f, std::abs(at.y - 0.45f));
    return {.color = glm::mix(color, vec3(0.92f), stripe) * (0.88f + 0.12f * FractalNoise(at, {6, 6})), .gloss = 0.5f};
}

Texel OrangePaint(vec2 at)
{
    return Striped(at, {0.95f, 0.45f, 0.10f});
}

Texel BluePaint(vec2 at)
{
    return Striped(at, {0.15f, 0.42f, 0.85f});
}

Texel Steel(vec2 at)
{
    // With 2 cells across and 48 down, the bumps stretch into streaks along x.
    return {.color = vec3(0.38f, 0.40f, 0.44f) * (0.8f + 0.3f * Noise(at, {2, 48})), .gloss = 0.8f};
}

} // namespace

std::vector<AnimationFrame> Drone(int segments)
{
    constexpr int BLADES = 3;
    std::vector<AnimationFrame> frames;
    for (int frame = 0; frame < FRAME_COUNT; frame++) {
        Mesh hull{"hull", PAINT};
        hull.AddLathe({{0, -8}, {8, -7}, {15, -3}, {17, 0}, {15, 4}, {8, 8}, {2, 9}, {2, 9}, {2, 13}, {0, 14}},
                      segments);

        // The rotor turns by one blade in every eight frames.
        Mesh rotor{"rotor", STEEL};
        for (int blade = 0; blade < BLADES; blade++) {
            // The phase advances 360 / 24 = 15 degrees a frame, so blade 1 in frame 2 points to 30
            // + 120 = 150 degrees.
            const vec3 direction =
                Turn(glm::degrees(Phase(frame)) + 360.0f * static_cast<float>(blade) / BLADES, Z) * X;
            rotor.AddCapsule(12.0f * Z + 2.0f * direction, 12.0f * Z + 24.0f * direction, 1.2f, segments / 3);
        }
        // The tag sits at the hull's lowest point and swings 14 degrees to either side, once per
        // loop.
        frames.push_back({{hull, rotor}, {{"tag_hook", {-8.0f * Z, Turn(14 * std::sin(Phase(frame)), Y)}}}});
    }
    return frames;
}

SkeletalModel Arm()
{
    // These are indexes into the joint list below, and also serve as parents, as mesh bindings and
    // in poses, so both orders must change together.
    enum { BASE, UPPER, LOWER, HAND };
    // Origins are relative to the parent: in the bind pose the upper joint is at height 16, the
    // lower at 16 + 40 = 56 and the hand at 56 + 34 = 90. The shapes below are placed at such
    // absolute heights.
    SkeletalModel arm{
        {{"base", -1, {}}, {"upper", BASE, {16.0f * Z}}, {"lower", UPPER, {40.0f * Z}}, {"hand", LOWER, {34.0f * Z}}},
        {}};

    Mesh shell{"shell", PAINT};
    shell.AddCapsule(16.0f * Z, 50.0f * Z, 6, SEGMENTS, UPPER);
    shell.AddCapsule(62.0f * Z, 86.0f * Z, 4.5f, SEGMENTS, LOWER);

    Mesh frame{"frame", STEEL};
    frame.AddLathe({{16, 0}, {16, 4}, {16, 4}, {9, 8}, {9, 8}, {8, 14}, {0, 16}}, SEGMENTS, {}, BASE);
    for (const float side : {-1.0f, 1.0f}) {
        frame.AddCapsule({2 * side, 0, 90}, {6 * side, 0, 97}, 1.5f, SEGMENTS / 2, HAND);
        frame.AddCapsule({6 * side, 0, 97}, {3 * side, 0, 104}, 1.5f, SEGMENTS / 2, HAND);
    }

    // The elbow is a sleeve that bends with both halves.
    const size_t sleeveStart = frame.vertices.size();
    frame.AddLathe({{4.5f, 50}, {5.5f, 53}, {4.5f, 56}, {5.5f, 59}, {4, 62}}, SEGMENTS);
    // The sleeve's vertices are found by index, as adding them may have moved the whole vector.
    for (Mesh::Vertex& vertex : std::span(frame.vertices).subspan(sleeveStart)) {
        vertex.joints = {UPPER, LOWER};
        // The blend is the share of the second joint: 0 at height 50, 0.5 at the elbow's 56 and 1
        // at 62, so the ends follow the shell on either side.
        vertex.blend = (vertex.position.z - 50) / 12;
    }
    arm.meshes = {shell, frame};

    // This must stay the first animation, because GameModelFiles exports the front one as MD5. The
    // loop lasts 24 / 5 = 4.8 seconds. Angles use whole multiples of the phase, without which the
    // last frame would not lead back to the first.
    AddLoop(arm, "work", 5, [](Pose& pose, float phase) {
        pose[BASE].rotation = Turn(60 * std::sin(phase), Z);
        pose[UPPER].rotation = Turn(20 + 15 * std::cos(2 * phase), Y);
        pose[LOWER].rotation = Turn(60 + 25 * std::sin(2 * phase), Y);
        pose[HAND].rotation = Turn(80 * std::cos(phase), Z);
    });
    arm.animations.push_back({"rest", 1, false, {arm.BindPose()}});
    return arm;
}

SkeletalModel Lantern()
{
    Mesh cage{"cage", STEEL};
    cage.AddCapsule(-14.0f * Z, vec3(0), 0.5f, 6);
    cage.AddLathe({{0, -17}, {6, -17}, {6, -17}, {1, -13}}, SEGMENTS);
    cage.AddLathe({{0, -28}, {5, -27}, {5, -27}, {0, -26}}, SEGMENTS);
    Mesh light{"light", GLOW};
    // The light fills the gap between the cage's bottom plate at -27 and its cap at -17.
    light.AddLathe({{3.5f, -27}, {5, -22}, {4, -17}}, SEGMENTS);
    return {{}, {cage, light}};
}

SkeletalModel Figure()
{
    // Legs come before arms, and the tests against RIGHT_LEG below rely on that.
    enum { HIPS, LEFT_LEG, RIGHT_LEG, LEFT_ARM, RIGHT_ARM };
    SkeletalModel figure{{{"hips", -1, {}},
                          {"left_leg", HIPS, {{0, 4.5f, 0}}},
                          {"right_leg", HIPS, {{0, -4.5f, 0}}},
                          {"left_arm", HIPS, {{0, 11, 16}}},
                          {"right_arm", HIPS, {{0, -11, 16}}}},
                         {}};

    Mesh body{"body", PAINT};
    body.AddCapsule(5.0f * Z, 12.0f * Z, 8.5f, SEGMENTS, HIPS);
    body.AddCapsule(25.0f * Z, 26.0f * Z, 6, SEGMENTS, HIPS);
    Mesh limbs{"limbs", STEEL};
    for (const int joint : {LEFT_LEG, RIGHT_LEG, LEFT_ARM, RIGHT_ARM}) {
        // A local origin can serve as a model position here because the limbs hang directly from
        // the hips, which rest at the origin.
        const vec3 top = figure.joints[joint].local.origin;
        const float radius = joint <= RIGHT_LEG ? 3.5f : 2.5f;
        // A leg ends at -20.5, and its rounding of 3.5 reaches the feet at -24.
        limbs.AddCapsule(top - (joint <= RIGHT_LEG ? 20.5f : 17.0f) * Z, top, radius, SEGMENTS / 2, joint);
    }
    Mesh visor{"visor", GLOW};
    visor.AddCapsule({4.2f, -2.5f, 26}, {4.2f, 2.5f, 26}, 2, SEGMENTS / 2, HIPS);
    figure.meshes = {body, limbs, visor};

    figure.animations.push_back({"stand", 1, true, {figure.BindPose()}});
    AddLoop(figure, "walk", 40, [](Pose& pose, float phase) {
        // Each leg swings with the arm of the other side, up to 35 degrees.
        pose[LEFT_LEG].rotation = pose[RIGHT_ARM].rotation = Turn(35 * std::sin(phase), Y);
        pose[RIGHT_LEG].rotation = pose[LEFT_ARM].rotation = Turn(-35 * std::sin(phase), Y);
        // The squared sine lowers the hips twice per loop, by 2 when the legs are furthest apart
        // and by 0 when they pass. The limbs, as children, sink along.
        pose[HIPS].origin.z = -2 * std::sin(phase) * std::sin(phase);
    });
    return figure;
}

Files GameModelFiles()
{
    const SkeletalModel arm = Arm();
    Files files = {
        {"models/drone.md3", Md3Bytes(Drone(24))},
        {"models/drone_1.md3", Md3Bytes(Drone(12))},
        {"models/drone_blue.skin", "hull,models/paint_blue\nrotor,models/steel\n"},
        {"models/arm.md5mesh", Md5MeshText(arm)},
        {"models/arm_work.md5anim", Md5AnimationText(arm, arm.animations.front())},
        {"models/arm.iqm", IqmBytes(arm)},
        {"models/lantern.iqm", IqmBytes(Lantern())},
        {"models/figure.iqm", IqmBytes(Figure())},
    };
    AddTextureSet(files, PAINT, 128, OrangePaint);
    AddTextureSet(files, "models/paint_blue", 128, BluePaint);
    AddTextureSet(files, STEEL, 128, Steel);
    return files;
}

} // namespace Content
