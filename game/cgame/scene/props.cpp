// The kinds of props, and how each describes itself to the renderer.
#include "cgame/scene/props.h"

#include "cgame/scene/model.h"
#include "module/command_ring.h"
#include "module/module.h"
#include "vm/messages/cgame/records.h"
#include "vm/messages/cgame/requests.h"

#include <glm/trigonometric.hpp>

namespace CGame {
namespace {

// A level circle, flown anticlockwise.
class Orbit {
public:
    // The period must not be zero, as Degrees takes a remainder by it.
    Orbit(const Game::MapEntity& entity, int periodMsec)
        : center(entity.Vector("origin")), radius(entity.Number("radius")), periodMsec(periodMsec)
    {
    }

    float Degrees(int time) const
    {
        // The remainder is taken in integers, so the angle stays as fine after hours as at the
        // start. With a period of 9000, time 11250 leaves 2250, which is 90 degrees.
        return 360.0f * static_cast<float>(time % periodMsec) / static_cast<float>(periodMsec);
    }

    glm::vec3 Position(int time) const
    {
        const float angle = glm::radians(Degrees(time));
        return center + radius * glm::vec3(std::cos(angle), std::sin(angle), 0);
    }

private:
    glm::vec3 center;
    float radius;
    int periodMsec;
};

class Mirror : public Prop {
public:
    explicit Mirror(const Game::MapEntity& entity) : origin(entity.Vector("origin")) {}

    // A portal entity is a mirror when its two origins are equal.
    void AddToScene(int) const override { Module::Queue<AddRefEntityMsg>(MakeEntity(RT_PORTALSURFACE, origin)); }

private:
    glm::vec3 origin;
};

class Wisp : public Prop {
public:
    explicit Wisp(const Game::MapEntity& entity)
        : orbit(entity, ORBIT_MSEC), color(entity.Vector("_color", glm::vec3(1)))
    {
    }

    void AddToScene(int time) const override
    {
        refEntity_t glow = MakeEntity(RT_SPRITE, orbit.Position(time));
        glow.customShader = material;
        glow.radius = SIZE;
        // Clamped before scaling, because the entity's colour is stored in bytes and a component
        // above 1 would not fit. The light below gets the colour unclamped.
        glow.color = glm::vec4(glm::clamp(color, 0.0f, 1.0f), 1) * float{UINT8_MAX};
        Module::Queue<AddRefEntityMsg>(glow);
        Module::Queue<AddSimpleLightMsg>(glow.origin, LIGHT_RANGE, color);
    }

private:
    static constexpr int ORBIT_MSEC = 9000;
    static constexpr float LIGHT_RANGE = 220;
    static constexpr float SIZE = 14;

    Orbit orbit;
    glm::vec3 color;
    // Member initialisers like this one run when the prop is made, so the shader is registered
    // once per wisp and drawing only uses the handle.
    int material = Module::Ask<RegisterShaderMsg>("gfx/glow", RSF_SPRITE);
};

// A model animated by whole frames rather than a skeleton, with a second model hung from one of
// its tags. Both are placed afresh from the time in each call, so nothing carries over between
// frames.
class Drone : public Prop {
public:
    explicit Drone(const Game::MapEntity& entity)
        : orbit(entity, ORBIT_MSEC),
          skin(entity.Text("skin").empty() ? 0 : Module::Ask<RegisterSkinMsg>(entity.Text("skin")))
    {
    }

    void AddToScene(int time) const override
    {
        const LoopPosition loop = PositionInLoop(time, FRAME_COUNT, FRAMES_PER_SECOND);
        // A quarter turn ahead of the orbit's angle is the direction of flight: at 0 degrees the
        // drone is on the +x side of the centre and faces +y.
        refEntity_t drone = MakeModel(droneModel, orbit.Position(time), orbit.Degrees(time) + 90);
        drone.customSkin = skin;
        // The renderer blends from oldFrame to frame, and backLerp is the share of oldFrame. A
        // fraction of 0.25 therefore becomes a backLerp of 0.75.
        drone.oldFrame = loop.frame;
        drone.frame = loop.nextFrame;
        drone.backLerp = 1 - loop.fraction;
        Module::Queue<AddRefEntityMsg>(drone);

        // Asked only after the frames and backLerp are set, so that the tag is blended just as the
        // drone is. A negative index means there is no such tag, and the lantern is left out.
        const auto [hook, hookIndex] = Module::Ask<LerpTagMsg>(drone, "tag_hook", 0);
        if (hookIndex >= 0) {
            // The tag is relative to the drone, so its origin and axes are turned by the drone's
            // axes to bring them into the world.
            refEntity_t lantern = MakeModel(lanternModel, drone.origin + drone.axis * hook.origin);
            lantern.axis = drone.axis * hook.axis;
            Module::Queue<AddRefEntityMsg>(lantern);
        }
    }

private:
    static constexpr int ORBIT_MSEC = 16000;
    static constexpr int FRAME_COUNT = 24; // no request tells how many frames a frame-animated model has
    static constexpr int FRAMES_PER_SECOND = 20;

    Orbit orbit;
    // 0 when the map names no skin.
    int skin;
    int droneModel = Module::Ask<RegisterModelMsg>("models/drone.md3");
    int lanternModel = Module::Ask<RegisterModelMsg>("models/lantern.iqm");
};

class AnimatedModel : public Prop {
public:
    explicit AnimatedModel(const Game::MapEntity& entity)
        : origin(entity.Vector("origin")), yaw(entity.Number("angle")),
          model(Module::Ask<RegisterModelMsg>(entity.Text("model"))), animation(std::string(entity.Text("animation")))
    {
    }

    void AddToScene(int time) const override
    {
        refEntity_t entity = MakeModel(model, origin, yaw);
        animation.Pose(entity, time);
        Module::Queue<AddRefEntityMsg>(entity);
    }

private:
    glm::vec3 origin;
    float yaw;
    // Must stay declared before `animation`: members are initialised in this order, and an IQM
    // animation can be found only after its model is registered.
    int model;
    Animation animation;
};

// Gives every kind the same signature, so that PROP_KINDS can hold plain function pointers.
template <typename Kind>
std::unique_ptr<Prop> Make(const Game::MapEntity& entity)
{
    return std::make_unique<Kind>(entity);
}

// A new kind needs a class derived from Prop, with a constructor that takes the map entity, and a
// row here.
constexpr struct {
    std::string_view className;
    std::unique_ptr<Prop> (*make)(const Game::MapEntity&);
} PROP_KINDS[] = {
    {"misc_mirror", Make<Mirror>},
    {"misc_wisp", Make<Wisp>},
    {"misc_drone", Make<Drone>},
    {"misc_model", Make<AnimatedModel>},
};

} // namespace

std::unique_ptr<Prop> MakeProp(const Game::MapEntity& entity)
{
    for (const auto& kind : PROP_KINDS) {
        if (entity.ClassName() == kind.className) {
            return kind.make(entity);
        }
    }
    return nullptr;
}

} // namespace CGame
