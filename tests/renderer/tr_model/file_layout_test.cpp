// Model files laid out byte by byte at the offsets that authors' tools use, without the engine's own records, so
// that a field read from the wrong place or in the wrong unit shows.
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_animation/bone_transform.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/shader.h"
#include "support/renderer_test.h"

#include <bit>
#include <initializer_list>

namespace {

// Compares by straight-line distance, so small errors on several axes add up. The vector found is
// printed when the match fails.
MATCHER_P(IsNear, expected, "")
{
    *result_listener << "is " << arg.x << " " << arg.y << " " << arg.z;
    return glm::distance(glm::vec3(arg), glm::vec3(expected)) < 0.001f;
}

// Little-endian numbers put at given offsets.
class Bytes {
public:
    // Bytes that no call sets stay zero, which ends the names and leaves unused fields at 0.
    explicit Bytes(size_t size) : data(size, '\0') {}

    // The cast to unsigned keeps the two's complement bits of a negative value, so -128 at width 2
    // becomes 80 FF. Shifting puts the lowest byte first whatever the host's byte order, and at()
    // throws on an offset past the end.
    Bytes& Int(size_t offset, int64_t value, int width = 4)
    {
        for (int i = 0; i < width; i++) {
            data.at(offset + i) = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
        }
        return *this;
    }
    Bytes& Ints(size_t offset, std::initializer_list<int64_t> values, int width = 4)
    {
        for (const int64_t value : values) {
            Int(offset, value, width);
            offset += width;
        }
        return *this;
    }
    // Stores the bit pattern, not the number: 1.0f goes in as 3F800000, lowest byte first.
    Bytes& Floats(size_t offset, std::initializer_list<float> values)
    {
        for (const float value : values) {
            Int(offset, std::bit_cast<uint32_t>(value));
            offset += 4;
        }
        return *this;
    }
    // Writes no terminator, so a version number can directly follow "KVP3", while a name ends in
    // the zeros left by the constructor. The caller must keep the whole text inside the buffer.
    Bytes& Text(size_t offset, std::string_view text)
    {
        text.copy(&data.at(offset), text.size());
        return *this;
    }

    std::string data;
};

class ModelFiles : public Support::RendererTest {
protected:
    ModelFiles() { Start(); }

    // A failed registration is reported with EXPECT, because ASSERT cannot be used in a function
    // that returns a value. The lookup therefore runs even then, and the tests assert the model's
    // type before they follow the pointer to its format's data.
    const model_t& Load(const std::string& name, const std::string& content)
    {
        fs.Home().Write(name, content);
        const int handle = re.RE_RegisterModel(name.c_str());
        EXPECT_NE(handle, 0) << log.Take();
        return *R_GetModelByHandle(handle);
    }
};

// One frame, one tag and one surface of three vertices.
std::string Md3File()
{
    // The header takes 108 bytes, the frame 56 and the tag 112, so the surface starts at 276. Its
    // own 236 bytes bring the file to 512.
    constexpr size_t SURFACE = 276;
    Bytes file(SURFACE + 236);
    // From 76 on stand the counts of frames, tags, surfaces and skins, then the offsets of frames,
    // tags and surfaces and the end of the file. They must be kept in step with the blocks written
    // below.
    file.Text(0, "KVP3").Int(4, 15).Text(8, "ignored").Ints(76, {1, 1, 1, 0, 108, 164, SURFACE, SURFACE + 236});
    // Minimum, maximum, local origin and radius, all with different values so that a shifted read
    // cannot pass.
    file.Floats(108, {-1, -2, -3, 4, 5, 6, 0.5f, 0.5f, 0.5f, 7}).Text(148, "frame0");
    file.Text(164, "tag_Weapon").Floats(228, {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1});

    // The capital and the "_2" matter: the test expects the loader to turn this name into "torso".
    file.Text(SURFACE, "KVP3").Text(SURFACE + 4, "Torso_2");
    // Counts of frames, shaders, vertices and triangles, then five offsets. These count from the
    // start of the surface, not of the file.
    file.Ints(SURFACE + 72, {1, 1, 3, 1, 108, 120, 188, 212, 236});
    file.Ints(SURFACE + 108, {0, 2, 1});
    file.Text(SURFACE + 120, "models/crate");
    file.Floats(SURFACE + 188, {0.25f, 0.5f, 1, 0, 0, 1});
    // Positions in 1/64 units; byte 6 is the angle from +z, byte 7 the angle round z from +x.
    file.Ints(SURFACE + 212, {64, -128, 32}, 2).Ints(SURFACE + 218, {0, 0}, 1);
    file.Ints(SURFACE + 220, {0, 0, 0}, 2).Ints(SURFACE + 226, {64, 0}, 1);
    file.Ints(SURFACE + 228, {0, 0, -64}, 2).Ints(SURFACE + 234, {64, 64}, 1);
    return file.data;
}

TEST_F(ModelFiles, Md3FieldsAreReadFromTheirOffsets)
{
    const model_t& model = Load("crate.md3", Md3File());
    ASSERT_EQ(model.type, MOD_MESH);
    const mdvModel_t& level = *model.mdv[0];

    ASSERT_EQ(level.frames.size(), 1u);
    EXPECT_THAT(level.frames[0].bounds.mins, IsNear(glm::vec3(-1, -2, -3)));
    EXPECT_THAT(level.frames[0].bounds.maxs, IsNear(glm::vec3(4, 5, 6)));
    EXPECT_EQ(level.frames[0].radius, 7);

    ASSERT_EQ(level.tags.size(), 1u);
    EXPECT_STREQ(level.tagNames[0], "tag_Weapon");
    EXPECT_THAT(level.tags[0].origin, IsNear(glm::vec3(1, 2, 3)));
    EXPECT_THAT(level.tags[0].axis[0], IsNear(glm::vec3(0, 1, 0)));
    EXPECT_THAT(level.tags[0].axis[1], IsNear(glm::vec3(-1, 0, 0)));

    ASSERT_EQ(level.surfaces.size(), 1u);
    const mdvSurface_t& surface = level.surfaces[0];
    EXPECT_STREQ(surface.name, "torso");
    EXPECT_STREQ(surface.shader->name, "models/crate");
    ASSERT_EQ(surface.triangles.size(), 1u);
    EXPECT_EQ(surface.triangles[0], (modelTriangle_t{0, 2, 1}));
    ASSERT_EQ(surface.texCoords.size(), 3u);
    EXPECT_EQ(surface.texCoords[0], glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(surface.texCoords[2], glm::vec2(0, 1));

    ASSERT_EQ(surface.positions.size(), 3u);
    // 64, -128 and 32 divided by 64 give 1, -2 and 0.5. These are exact in binary, so no tolerance
    // is needed.
    EXPECT_EQ(surface.positions[0], glm::vec3(1, -2, 0.5f));
    EXPECT_EQ(surface.positions[2], glm::vec3(0, 0, -1));
    // 64 steps of 1/255 turn lie just past a right angle.
    const float past = std::cos(64 * glm::two_pi<float>() / 255);
    EXPECT_THAT(surface.normals[0], IsNear(glm::vec3(0, 0, 1)));
    // The cosine is about -0.0062, more than the matcher's 0.001. A decoder that took 64 for an
    // exact quarter turn, as with 256 steps, would fail here.
    EXPECT_THAT(surface.normals[1], IsNear(glm::vec3(std::sqrt(1 - past * past), 0, past)));
    EXPECT_THAT(surface.normals[2], IsNear(glm::vec3(past * std::sqrt(1 - past * past), 1 - past * past, past)));
}

// Three vertices, two joints, two frames of one animation, and per-frame bounds.
std::string IqmFile()
{
    Bytes file(840);
    file.Text(0, "INTERMORVAMODEL").Int(16, 2).Int(20, 840);
    // Counts paired with offsets, in header order: text, meshes, vertex arrays with their 3
    // vertices, triangles, an adjacency offset of 0, joints, poses, animations, and last 2 frames
    // of 2 channels with the offsets of frames and bounds.
    file.Ints(28, {25, 124, 1, 152, 6, 3, 176, 1, 464, 0, 2, 476, 2, 572, 1, 748, 2, 2, 768, 776});
    // The explicit length is needed because the text begins with a zero. It counts the literal's
    // own terminator, and names are referred to by their place here: mesh 1, white 6, root 12, tip
    // 17, run 21.
    file.Text(124, std::string_view("\0mesh\0white\0root\0tip\0run", 25));
    file.Ints(152, {1, 6, 0, 3, 0, 1});

    // Position, texture coordinates, normal, tangent, joint indexes, joint weights.
    file.Ints(176,
              {0, 0, 7, 3, 296, 1, 0, 7, 2, 332, 2, 0, 7, 3, 356, 3, 0, 7, 4, 392, 4, 0, 1, 4, 440, 5, 0, 1, 4, 452});
    file.Floats(296, {0, 0, 0, 10, 0, 0, 0, 20, -5});
    file.Floats(332, {0, 0, 1, 0, 0, 1});
    file.Floats(356, {0, 0, 1, 0, 0, 1, 0, 0, 1});
    // The fourth number is the side of the binormal. Normal (0, 0, 1) cross tangent (1, 0, 0) is
    // (0, 1, 0), and -1 turns it into the (0, -1, 0) that the test expects.
    file.Floats(392, {1, 0, 0, -1, 1, 0, 0, -1, 1, 0, 0, -1});
    file.Ints(440, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}, 1);
    // Vertex 1 has no weight at all, and the weights of vertex 2 add up to 100 instead of 255. For
    // the latter the first weight becomes 255 - 20 - 30 - 40 = 165.
    file.Ints(452, {255, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30, 40}, 1);
    file.Ints(464, {0, 1, 2});

    // Sine and cosine of 45 degrees, the half angle that a quaternion holds for a right angle.
    const float half = std::sqrt(0.5f);
    // The root turns a right angle about x; the tip, about z.
    file.Ints(476, {12, -1}).Floats(484, {1, 2, 3, half, 0, 0, half, 1, 1, 1});
    file.Ints(524, {17, 0}).Floats(532, {0, 0, 4, 0, 0, half, half, 1.5f, 1.5f, 1.5f});

    // The root's translation x and the tip's translation z move.
    file.Ints(572, {-1, 1 << 0}).Floats(580, {1, 2, 3, 0, 0, 0, 1, 1, 1, 1, 0.5f});
    // A pose is a parent, a mask of moving channels, ten base values and ten scales. Bit 2 picks
    // translation z, whose base is 4 and whose scale is 0.25.
    file.Ints(660, {0, 1 << 2}).Floats(668, {0, 0, 4, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0.25f});

    // Name, first frame and frame count, then the rate and the loop flag. The rate of 12.9 is
    // expected to come out as 12, cut and not rounded.
    file.Ints(748, {21, 0, 2}).Floats(760, {12.9f}).Int(764, 1);
    // Each frame holds one 16-bit number per moving channel, root before tip. Frame 0 gives 1 + 2
    // * 0.5 = 2 and 4 + 8 * 0.25 = 6; frame 1 gives 3 and 4.
    file.Ints(768, {2, 8, 4, 0}, 2);
    file.Floats(776, {-1, -1, -1, 1, 1, 1, 3, 3, -2, -2, -2, 2, 2, 2, 4, 4});
    return file.data;
}

TEST_F(ModelFiles, IqmFieldsAreReadFromTheirOffsets)
{
    const model_t& registered = Load("walker.iqm", IqmFile());
    ASSERT_EQ(registered.type, MOD_IQM);
    const IQModel_t& model = *registered.iqm;

    // These bounds come from the vertex positions; the per-frame bounds in the file hold other
    // numbers.
    EXPECT_THAT(model.bounds.mins, IsNear(glm::vec3(0, 0, -5)));
    EXPECT_THAT(model.bounds.maxs, IsNear(glm::vec3(10, 20, 0)));
    ASSERT_EQ(model.vertices.size(), 3u);
    // Positions are kept divided by internalScale, so they are multiplied back before comparing.
    EXPECT_THAT(model.vertices[2].position * model.internalScale, IsNear(glm::vec3(0, 20, -5)));
    EXPECT_THAT(model.vertices[1].normal, IsNear(glm::vec3(0, 0, 1)));
    EXPECT_THAT(model.vertices[1].tangent, IsNear(glm::vec3(1, 0, 0)));
    EXPECT_THAT(model.vertices[1].binormal, IsNear(glm::vec3(0, -1, 0)));
    EXPECT_EQ(model.vertices[2].joints, glm::u8vec4(1, 0, 1, 0));
    // The first weight is what the others leave of 255; a vertex without weights follows its first joint.
    EXPECT_EQ(model.vertices[1].weights, glm::vec4(1, 0, 0, 0));
    EXPECT_EQ(model.vertices[2].weights * 255.0f, glm::vec4(165, 20, 30, 40));
    EXPECT_EQ(model.triangles[0], (modelTriangle_t{0, 1, 2}));

    ASSERT_EQ(model.surfaces.size(), 1u);
    EXPECT_STREQ(model.surfaces[0].name, "mesh");
    EXPECT_STREQ(model.surfaces[0].shader->name, "white");
    EXPECT_EQ(model.surfaces[0].vertexCount, 3u);

    ASSERT_EQ(model.joints.size(), 2u);
    EXPECT_STREQ(model.joints[1].name, "tip");
    EXPECT_EQ(model.joints[1].parent, 0);
    const boneTransform_t tip = Inverse(model.joints[1].inverseBindPose);
    // The joint is stored relative to its parent. The root's quarter turn about x takes (0, 0, 4)
    // to (0, -4, 0), and adding (1, 2, 3) gives (1, -2, 3).
    EXPECT_THAT(tip.translation, IsNear(glm::vec3(1, -2, 3)));
    EXPECT_NEAR(tip.scale, 1.5f, 1e-5f);
    const glm::quat parentFirst = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0)) *
                                  glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(tip.rotation, parentFirst)), 1, 1e-5f);

    ASSERT_EQ(model.animations.size(), 1u);
    const IQAnim_t& run = model.animations[0];
    EXPECT_STREQ(run.name, "run");
    EXPECT_EQ(run.frameCount, 2);
    EXPECT_EQ(run.frameRate, 12);
    EXPECT_TRUE(run.loops);
    // Poses are stored frame by frame, with the joints in order inside each: index = frame * 2 +
    // joint.
    ASSERT_EQ(run.poses.size(), 4u);
    EXPECT_THAT(run.poses[0].translation, IsNear(glm::vec3(2, 2, 3)));
    EXPECT_THAT(run.poses[1].translation, IsNear(glm::vec3(0, 0, 6)));
    EXPECT_THAT(run.poses[2].translation, IsNear(glm::vec3(3, 2, 3)));
    EXPECT_THAT(run.poses[3].translation, IsNear(glm::vec3(0, 0, 4)));
    EXPECT_NEAR(run.poses[0].rotation.x, 0, 1e-5f);
    EXPECT_EQ(run.poses[0].scale, 1);
    ASSERT_EQ(run.bounds.size(), 2u);
    EXPECT_THAT(run.bounds[1].maxs, IsNear(glm::vec3(2, 2, 2)));

    // The only animation answers to the model's name too.
    for (const char* name : {"walker.iqm", "walker.iqm:run"}) {
        EXPECT_EQ(R_GetAnimationByHandle(re.RE_RegisterAnimation(name)).iqm, &run) << name;
    }
}

// Tokens may cross lines where the layout allows it, and comments are skipped.
constexpr const char* MD5_MESH = R"(MD5Version 10
commandline "exported by hand"
// two joints
numJoints 2
numMeshes 1
joints {
	"origin" -1 ( 1 2 3 ) ( 0 0 0 )
	"arm" 0 ( 0 0 10 ) ( 0.6 0 0 )
}
mesh {
	shader "skin"
	numverts 3
	vert 0 ( 0.5 0.25 ) 0 1
	vert 1 ( 0 1 ) 1 2
	vert 2 ( 1 1 ) 3 1
	numtris 1
	tri 0 0 2 1
	numweights 4
	weight 0 0 1 ( 0 0 0 )
	weight 1 0 0.5 ( 2 0 0 )
	weight 2 1 0.5 ( 0 2 0 )
	weight 3 1 1.0 ( 0 0 5 )
}
)";

TEST_F(ModelFiles, Md5MeshJointsAndWeightsPlaceTheVertices)
{
    const model_t& registered = Load("arm.md5mesh", MD5_MESH);
    ASSERT_EQ(registered.type, MOD_MD5);
    const md5Model_t& model = *registered.md5;

    ASSERT_EQ(model.joints.size(), 2u);
    EXPECT_EQ(model.joints[1].parent, 0);
    const boneTransform_t arm = Inverse(model.joints[1].inverseBindPose);
    // Mesh joints stand in model space already; adding the parent's (1, 2, 3) would give (1, 2,
    // 13).
    EXPECT_THAT(arm.translation, IsNear(glm::vec3(0, 0, 10)));
    // The rotation's w is the negative root.
    EXPECT_NEAR(arm.rotation.w, -0.8f, 1e-5f);
    EXPECT_NEAR(arm.rotation.x, 0.6f, 1e-5f);
    EXPECT_NEAR(Inverse(model.joints[0].inverseBindPose).rotation.w, -1, 1e-5f);

    ASSERT_EQ(model.surfaces.size(), 1u);
    const std::span<const skinnedVertex_t> vertices = model.surfaces[0].vertices;
    ASSERT_EQ(vertices.size(), 3u);
    // With w = -0.8 the cosine is 0.28 and the sine -0.96, so this is (0, 0.56, -1.92). A positive
    // w would flip the sign of z.
    const glm::vec3 turned = arm.rotation * glm::vec3(0, 2, 0);
    // A vertex is the weighted sum of its weights' offsets, each carried by its joint. Vertex 1
    // takes weights 1 and 2 at one half each, which makes (1.5, 1.28, 5.54).
    const glm::vec3 expected[] = {{1, 2, 3},
                                  0.5f * glm::vec3(3, 2, 3) + 0.5f * (turned + arm.translation),
                                  arm.rotation * glm::vec3(0, 0, 5) + arm.translation};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_THAT(vertices[i].position * model.internalScale, IsNear(expected[i])) << i;
    }
    EXPECT_EQ(vertices[1].joints, glm::u8vec4(0, 1, 0, 0));
    EXPECT_EQ(vertices[1].weights, glm::vec4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(model.surfaces[0].triangles[0], (modelTriangle_t{0, 2, 1}));
}

// The hierarchy's flags pick which values each frame holds, lowest bit first.
constexpr const char* MD5_ANIMATION = R"(MD5Version 10
commandline ""
numFrames 2
numJoints 2
frameRate 24
numAnimatedComponents 3
hierarchy {
	"origin" -1 0 0
	"arm" 0 42 0
}
bounds {
	( -1 -1 -1 ) ( 1 1 1 )
	( -2 -2 -2 ) ( 2 2 2 )
}
baseframe {
	( 1 2 3 ) ( 0 0 0 )
	( 0 0 10 ) ( 0.6 0 0 )
}
frame 0 {
	7 0.1
	0.2
}
frame 1 {
	8 0.3 0.4
}
)";

TEST_F(ModelFiles, Md5AnimationChannelsTakeTheirFrameValues)
{
    fs.Home().Write("arm.md5anim", MD5_ANIMATION);
    const md5Anim_t* animation = R_GetAnimationByHandle(re.RE_RegisterAnimation("arm.md5anim")).md5;
    ASSERT_NE(animation, nullptr) << log.Take();
    EXPECT_EQ(animation->frameRate, 24);
    ASSERT_EQ(animation->channels.size(), 2u);
    const md5AnimChannel_t& arm = animation->channels[1];
    EXPECT_STREQ(arm.name, "arm");
    EXPECT_EQ(arm.parent, 0);
    // 42: position y, rotation x and rotation z.
    EXPECT_EQ(arm.componentBits, 42);
    EXPECT_EQ(arm.baseValues[2], 10);
    EXPECT_EQ(arm.baseValues[3], 0.6f);

    ASSERT_EQ(animation->frames.size(), 2u);
    EXPECT_THAT(animation->frames[1].bounds.mins, IsNear(glm::vec3(-2, -2, -2)));
    // This value stands on the second line of its frame, so a reader that stopped at the line's
    // end would miss it.
    EXPECT_EQ(animation->frames[0].components[2], 0.2f);
    EXPECT_EQ(animation->frames[1].components[0], 8);

    refSkeleton_t skeleton{};
    // Frame 1 is both start and end and the fraction is 0, so nothing is blended.
    ASSERT_TRUE(re.RE_BuildSkeleton(&skeleton, re.RE_RegisterAnimation("arm.md5anim"), 1, 1, 0, false));
    ASSERT_EQ(skeleton.numBones, 2);
    // Only y comes from the frame; x and z keep the base values. The parent's (1, 2, 3) is not
    // added, as bones stay relative to their parents.
    EXPECT_THAT(skeleton.bones[1].transform.translation, IsNear(glm::vec3(0, 8, 10)));
    const float w = -std::sqrt(1 - 0.3f * 0.3f - 0.4f * 0.4f);
    const glm::quat rotation = skeleton.bones[1].transform.rotation;
    EXPECT_NEAR(std::abs(glm::dot(rotation, glm::quat(w, 0.3f, 0, 0.4f))), 1, 1e-5f);
}

} // namespace
