// Models and animations: registration, poses, tags, and bad files.
#include "content/model/game_models.h"
#include "renderer/public/ref_entity.h"
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/iqm_format.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md3_format.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_vbo/buffers.h"
#include "support/drop.h"
#include "support/renderer_test.h"

#include <random>

using namespace Content;
using testing::HasSubstr;

namespace {

constexpr glm::vec3 Z(0, 0, 1);

MATCHER_P(IsCloseTo, expected, "")
{
    *result_listener << arg.x << " " << arg.y << " " << arg.z;
    return glm::distance(arg, glm::vec3(expected)) < 0.01f;
}

// Overwrites four bytes in a copy and leaves the caller's file as it was. The offset must lie at
// least four bytes before the end, or the length changes too.
std::string With(std::string file, size_t offset, int32_t value)
{
    return file.replace(offset, sizeof(value), reinterpret_cast<const char*>(&value), sizeof(value));
}

// Changes the first match alone. If the old text is absent, find returns npos and replace throws,
// so a stale pattern cannot pass unnoticed.
std::string Replaced(std::string text, const std::string& old, const std::string& replacement)
{
    return text.replace(text.find(old), old.size(), replacement);
}

// A root at (10, 0, 5) in frame 1, and a tip that turns from 0 to 90 degrees about z.
SkeletalModel Hinge()
{
    Mesh mesh{"mesh", "white"};
    // The bad-file cases below rely on this shape: eight vertices with one weight each, all on the
    // tip.
    mesh.AddLathe({{1, 0}, {1, 8}}, 3, {}, 1);
    return {{{"root", -1, {}}, {"Tip", 0, {4.0f * Z}}},
            {mesh},
            {{"turn", 12, true, {{{}, {4.0f * Z}}, {{{10, 0, 5}}, {4.0f * Z, Turn(90, Z)}}}}}};
}

class Models : public Support::RendererTest {
protected:
    Models() { Start(); }

    // Each file gets a name of its own.
    std::string Write(const std::string& extension, const std::string& content)
    {
        // The renderer remembers names, even those that failed to load, so a reused name would
        // answer with an earlier result.
        const std::string name = "m" + std::to_string(fileCount++) + extension;
        fs.Home().Write(name, content);
        return name;
    }

    int Register(const std::string& extension, const std::string& content)
    {
        const std::string name = Write(extension, content);
        return extension == ".md5anim" ? re.RE_RegisterAnimation(name.c_str()) : re.RE_RegisterModel(name.c_str());
    }

    int fileCount = 0;
    refEntity_t entity{};
    // Refers into the entity, so a skeleton built here is the one that a tag lookup on the entity
    // sees. It must be declared after entity.
    refSkeleton_t& skeleton = entity.skeleton;
};

TEST_F(Models, MissingLevelsTakeTheNextCoarserOne)
{
    fs.Home().Write("box.md3", Md3Bytes(Drone(12)));
    fs.Home().Write("box_2.md3", Md3Bytes(Drone(9)));
    const int handle = re.RE_RegisterModel("box.mdc");
    const model_t& model = *R_GetModelByHandle(handle);
    EXPECT_EQ(model.numLods, 3);
    // There is no file for level 1, so it shares the data of level 2 instead of falling back to
    // level 0.
    EXPECT_TRUE(model.mdv[1] == model.mdv[2] && model.mdv[0] != model.mdv[1]);
    EXPECT_EQ(re.RE_RegisterModel("box.mdc"), handle);
    EXPECT_THAT(Execute("modellist frames"),
                AllOf(HasSubstr("'box.mdc' LOD = 1"), HasSubstr("mesh = 'rotor'"), HasSubstr(" 2 total models")));

    // A failure sticks to the name: writing the file afterwards does not make the second attempt
    // succeed.
    EXPECT_EQ(re.RE_RegisterModel("late.md3"), 0);
    fs.Home().Write("late.md3", Md3Bytes(Drone(9)));
    EXPECT_EQ(re.RE_RegisterModel("late.md3"), 0);
}

TEST_F(Models, ALongSurfaceNameShortensOnlyTheNamesOfItsBuffers)
{
    Mesh mesh = Hinge().meshes[0];
    mesh.name = std::string(63, 'N');
    const model_t* model = R_GetModelByHandle(Register(".md3", Md3Bytes({{{mesh}}})));
    ASSERT_EQ(model->type, MOD_MESH) << log.Text();
    const srfVBOMDVMesh_t& buffers = model->mdv[0]->vboSurfaces[0];
    EXPECT_EQ(buffers.source->name, std::string(63, 'n'));
    // The prefix with its quote is 19 characters, and 19 + 44 = 63. The buffer's name is cut there
    // and loses its closing quote, while the surface keeps all 63 letters.
    EXPECT_EQ(buffers.vbo->name, "staticMD3Mesh_VBO '" + std::string(44, 'n'));
}

TEST_F(Models, SkeletonsHoldAtMost256Joints)
{
    SkeletalModel model = Hinge();
    // The animation's frames hold transforms for two joints and would not match the longer list.
    model.animations.clear();
    while (model.joints.size() < MAX_BONES) {
        model.joints.push_back({"j" + std::to_string(model.joints.size()), 0, {}});
    }
    EXPECT_NE(Register(".iqm", IqmBytes(model)), 0) << log.Text();
    EXPECT_NE(Register(".md5mesh", Md5MeshText(model)), 0) << log.Text();

    model.joints.push_back({"last", 0, {}});
    EXPECT_EQ(Register(".iqm", IqmBytes(model)), 0);
    EXPECT_TRUE(log.Contains("has more than 256 joints (257)"));
    EXPECT_EQ(Register(".md5mesh", Md5MeshText(model)), 0);
    EXPECT_TRUE(log.Contains("has more than 256 bones (257)"));
}

TEST_F(Models, TagsAreInterpolatedAndClamped)
{
    Mesh mesh = Hinge().meshes[0];
    mesh.name = std::string(63, 'n');
    entity.model = Register(
        ".md3", Md3Bytes({{{mesh}, {{"a", {}}, {"b", {}}}}, {{mesh}, {{"a", {}}, {"b", {8.0f * Z, Turn(90, Z)}}}}}));
    // With two frames these clamp to 1 and 0. A backLerp of 0.25 then takes three quarters of the
    // new frame: 0.75 * 8 = 6 up, and an x axis along (1, 3, 0).
    entity.frame = 99;
    entity.oldFrame = -5;
    entity.backLerp = 0.25f;

    orientation_t tag;
    // A start index below zero counts as 0, and the result is the index of the tag found.
    ASSERT_EQ(re.RE_LerpTagKd(&tag, &entity, "b", -7), 1);
    EXPECT_THAT(tag.origin, IsCloseTo(6.0f * Z));
    EXPECT_THAT(tag.axis[0], IsCloseTo(glm::normalize(glm::vec3(1, 3, 0))));
    // The search begins at index 1 and "a" is at 0, so nothing is found and the tag is reset to
    // the identity.
    EXPECT_EQ(re.RE_LerpTagKd(&tag, &entity, "a", 1), -1);
    EXPECT_EQ(tag.axis, glm::mat3(1));
}

TEST_F(Models, BothFormatsGiveTheSamePoses)
{
    const SkeletalModel hinge = Hinge();
    // The name is kept because the animation is addressed through it. "TURN" differs in case from
    // the stored "turn" and must still match.
    const std::string iqm = Write(".iqm", IqmBytes(hinge));
    const std::pair<int, int> formats[] = {
        {Register(".md5mesh", Md5MeshText(hinge)), Register(".md5anim", Md5AnimationText(hinge, hinge.animations[0]))},
        {re.RE_RegisterModel(iqm.c_str()), re.RE_RegisterAnimation((iqm + ":TURN").c_str())},
    };
    for (const auto& [model, animation] : formats) {
        EXPECT_TRUE(re.RE_CheckSkeleton(&skeleton, model, animation));
        EXPECT_EQ(re.RE_AnimNumFrames(animation) * 100 + re.RE_AnimFrameRate(animation), 212);
        ASSERT_TRUE(re.RE_BuildSkeleton(&skeleton, animation, 0, 1, 0.5f, false));
        EXPECT_EQ(skeleton.bones[1].parentIndex, 0);
        EXPECT_THAT(skeleton.bones[0].transform.translation, IsCloseTo(glm::vec3(5, 0, 2.5f)));
        // The lathe is 8 high and the root rises by 5 in frame 1. The box covers both frames,
        // giving 13, where a blend of the two would give 10.5.
        EXPECT_THAT(skeleton.bounds.maxs.z, testing::FloatNear(13, 0.01f));

        // A joint's tag has the joint's axes 2, 0 and 1.
        entity.model = model;
        skeleton.scale = 2;
        orientation_t tag;
        ASSERT_EQ(re.RE_LerpTagKd(&tag, &entity, "tip", 0), 1);
        // The tag is the bone's own transform times the skeleton's scale, 2 * 4 = 8. The root's
        // translation is not added.
        EXPECT_THAT(tag.origin, IsCloseTo(8.0f * Z));
        EXPECT_THAT(tag.axis[1], IsCloseTo(glm::normalize(glm::vec3(1, 1, 0))));
        // Joint 0 is not answered as a tag, although the name exists.
        EXPECT_EQ(re.RE_LerpTagKd(&tag, &entity, "root", 0), -1);
        // The tip has index 1, which now lies outside the skeleton.
        skeleton.numBones = 1;
        EXPECT_EQ(re.RE_LerpTagKd(&tag, &entity, "tip", 0), -1);
    }
    EXPECT_FALSE(re.RE_CheckSkeleton(&skeleton, formats[0].first, formats[1].second));

    // MD5 clamps, turns at constant speed and can clear the origin; IQM wraps.
    re.RE_BuildSkeleton(&skeleton, formats[0].second, -1, 7, 1.0f / 3, true);
    EXPECT_THAT(skeleton.bones[0].transform.translation, IsCloseTo(glm::vec3(0)));
    // The fraction of one third of 90 degrees is 30, which takes (2, 0, 0) to (√3, 1, 0).
    EXPECT_THAT(skeleton.bones[1].transform.rotation * glm::vec3(2, 0, 0), IsCloseTo(glm::vec3(std::sqrt(3), 1, 0)));
    // Frame -1 wraps to the last one, frame 1, where the root stands at (10, 0, 5).
    re.RE_BuildSkeleton(&skeleton, formats[1].second, -1, 0, 0, false);
    EXPECT_THAT(skeleton.bones[0].transform.translation, IsCloseTo(glm::vec3(10, 0, 5)));
}

TEST_F(Models, BlendsTakeTheShorterWay)
{
    skeleton.numBones = 1;
    skeleton.bones[0].transform = {Turn(0, Z), {0, 0, 0}, 1};
    refSkeleton_t other = skeleton;
    // The minus sign leaves the rotation the same but puts the quaternion on the far side, so a
    // blend that ignored the sign would go the long way round.
    other.bones[0].transform = {-Turn(90, Z), {8, 0, 0}, 3};
    ASSERT_TRUE(re.RE_BlendSkeleton(&skeleton, &other, 0.5f));
    const boneTransform_t& bone = skeleton.bones[0].transform;
    // Halfway is 45 degrees, scale 2 and translation (4, 0, 0): (√2, 0, 0) turns to (1, 1, 0),
    // doubles to (2, 2, 0) and moves to (6, 2, 0).
    EXPECT_THAT(bone.rotation * glm::vec3(std::sqrt(2), 0, 0) * bone.scale + bone.translation,
                IsCloseTo(glm::vec3(6, 2, 0)));

    other.numBones = 2;
    EXPECT_FALSE(re.RE_BlendSkeleton(&skeleton, &other, 0.5f));
}

TEST_F(Models, ExcessWeightComesOffTheLargest)
{
    const std::string file = IqmBytes(Hinge());
    const Util::ByteReader reader(file);
    const auto weights = reader.Array<Iqm::VertexArray>(reader.At<Iqm::iqmheader>(0).vertexArraysOffset, 6).back();
    // Lowest byte first, this writes the weights 0, 200, 120 and 10. They add up to 330, and the
    // excess of 75 comes off the 200, leaving 125.
    const IQModel_t& model = *R_GetModelByHandle(Register(".iqm", With(file, weights.offset, 0x0A78C800)))->iqm;
    EXPECT_EQ(glm::round(model.vertices[0].weights * 255.0f), glm::vec4(0, 125, 120, 10));
}

TEST(SkinningBatches, HoldEveryTriangleOnceWithinTheJointLimit)
{
    std::vector<VertexJoints> vertices;
    std::vector<modelTriangle_t> triangles;
    for (uint32_t i = 0; i < 200; i++) {
        vertices.push_back({{i, (i + 1) % 200, 0, 0}, 2});
        triangles.push_back({i, (i + 1) % 200, (i + 70) % 200});
    }
    std::vector<modelTriangle_t> taken;
    for (const SkinningBatch& batch : R_CutSkinningBatches(vertices, triangles, 40)) {
        EXPECT_LE(batch.joints.size(), 40u);
        for (const modelTriangle_t& triangle : batch.triangles) {
            EXPECT_THAT(batch.joints,
                        testing::IsSupersetOf({triangle[0], triangle[1], triangle[2], (triangle[2] + 1) % 200}));
            taken.push_back(triangle);
        }
    }
    // Batches may take triangles in another order. The input was built in ascending order, so
    // after sorting, equality shows both lost and repeated ones.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, triangles);
    // Triangle 0 has vertices 0, 1 and 70, which follow joints 0, 1, 2, 70 and 71. Five joints
    // cannot fit a limit of 4, and the whole result is then empty.
    EXPECT_TRUE(R_CutSkinningBatches(vertices, triangles, 4).empty());
}

TEST(SkinningBatches, AJointCountsOnceHoweverManyVerticesOfATriangleFollowIt)
{
    // Four joint references name two different joints, so a limit of 2 is enough. Slots past a
    // vertex's count are padding and must not be counted.
    const std::vector<VertexJoints> vertices = {{{0, 0, 0, 0}, 1}, {{1, 0, 0, 0}, 1}, {{0, 1, 0, 0}, 2}};
    const std::vector<SkinningBatch> batches =
        R_CutSkinningBatches(vertices, std::vector<modelTriangle_t>{{0, 1, 2}}, 2);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].joints, (std::vector<uint8_t>{0, 1}));
}

// The order of the members matters: the files are built from hinge, and the test below unpacks
// them by position.
struct GoodFiles {
    SkeletalModel hinge = Hinge();
    std::string md3 = Md3Bytes({{hinge.meshes, {{"tag", {}}}}});
    std::string md5 = Md5MeshText(hinge);
    std::string anim = Md5AnimationText(hinge, hinge.animations[0]);
    std::string iqm = IqmBytes(hinge);
};

TEST_F(Models, BadFilesSayWhatIsWrong)
{
    const auto [hinge, md3, md5, anim, iqm] = GoodFiles();
    const size_t surface = Util::ByteReader(md3).At<Md3::Header>(0).surfacesOffset;
    const auto header = Util::ByteReader(iqm).At<Iqm::iqmheader>(0);
    const auto jointIndexes = Util::ByteReader(iqm).Array<Iqm::VertexArray>(header.vertexArraysOffset, 5).back();

    // Most rows change one spot of a good file. 65538 and 258 would shrink to the correct 2, and
    // 257 to the correct 1, if cut to 16 or 8 bits, so they show that the full number is checked.
    // The counts of 2000000000 must fail on the first missing item.
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {".md3", "KV", "unknown fileid"},
        {".md3", With(md3, 4, 14), "wrong version (14 should be 15)"},
        {".md3", With(md3, 76, 0), "has no frames"},
        {".md3", With(md3, 80, INT32_MAX), "outside the file"},
        {".md3", md3.substr(0, md3.size() - 1), "outside the file"},
        {".md3", With(md3, surface + 72, 2), "2 frames instead of 1"},
        {".md3", With(md3, surface + 80, 3), "bad vertex index"},
        {".md3", With(md3, surface + 80, 10001), "more than 10000 verts on a surface (10001)"},
        {".md5mesh", Replaced(md5, "numJoints 2", "numJoints 65538"), "more than 256 bones (65538)"},
        {".md5mesh", Replaced(md5, "\"Tip\" 0", "\"Tip\" 200"), "bad parent index 200 while numBones is 2"},
        {".md5mesh", Replaced(md5, "weight 0 1", "weight 0 257"), "bad joint index 257"},
        {".md5mesh", Replaced(md5, ") 7 1", ") 7 2"), "bad range of weights"},
        {".md5mesh", Replaced(md5, ") 7 1", ") 0 5"), "vertex 7 requires more than 4 weights on surface (0)"},
        {".md5mesh", Replaced(md5, "tri 0 4", "tri 0 -1"), "bad vertex index"},
        {".md5mesh", Replaced(md5, "numweights 8", "numweights 2000000000"), "expected 'weight' found '}'"},
        {".md5anim", Replaced(anim, "numJoints 2", "numJoints 258"), "numJoints out of range (258)"},
        {".md5anim", Replaced(anim, "63 6", "63 7"), "components outside the frame"},
        {".md5anim", Replaced(anim, "Components 12", "Components 2000000000"), "expected '}' found ''"},
        {".md5anim", Replaced(anim, "frame 1", "frame 01"), "expected '1' found '01'"},
        {".iqm", iqm.substr(0, 123), "is too small"},
        {".iqm", iqm.substr(0, iqm.size() - 1), "invalid file size"},
        {".iqm", With(iqm, 36, 0), "negative count in the mesh section (0)"},
        {".iqm", With(iqm, 28, 3), "invalid mesh"},
        {".iqm", With(iqm, 76, 1), "1 poses for 2 joints"},
        {".iqm", With(iqm, 100, header.fileSize - 2), "section frame exceeding the end of file"},
        {".iqm", With(iqm, header.jointsOffset + 4, 0), "invalid parent joint number"},
        {".iqm", With(iqm, header.jointsOffset + 36, std::bit_cast<int32_t>(2.0f)), "invalid scale: 2.0"},
        {".iqm", With(iqm, header.animationsOffset + 4, 1), "invalid animation"},
        {".iqm", With(iqm, jointIndexes.offset, 2), "invalid joint index"},
    };
    for (const auto& row : cases) {
        const auto& [extension, content, message] = row;
        int handle = 0;
        // A drop leaves Register before the assignment, so handle keeps its 0.
        const std::string drop = Support::DropMessage([&] { handle = Register(std::get<0>(row), std::get<1>(row)); });
        // Some loaders report through a drop and others through the log, so both are searched.
        EXPECT_THAT(drop + log.Take(), HasSubstr(message));
        if (extension != std::string(".md5anim")) {
            EXPECT_EQ(handle, 0);
            continue;
        }
        // A broken animation answers its first registration with a record that builds nothing, and later ones
        // with 0.
        ASSERT_NE(handle, 0) << message;
        EXPECT_FALSE(re.RE_BuildSkeleton(&skeleton, handle, 0, 0, 0, false));
        EXPECT_EQ(re.RE_RegisterAnimation(R_GetAnimationByHandle(handle).name), 0);
        EXPECT_EQ(re.RE_RegisterAnimation("missing.md5anim"), 0);
    }
}

TEST_F(Models, DamagedFilesAreLoadedOrRefusedWithinTheirBuffers)
{
    const GoodFiles good;
    const std::pair<std::string, std::string> samples[] = {
        {".md3", good.md3}, {".md5mesh", good.md5}, {".md5anim", good.anim}, {".iqm", good.iqm}};
    // The fixed seed repeats the same damage on every run.
    std::mt19937 random(1);
    int loaded = 0;
    for (int round = 0; round < 1200; round++) {
        // A fresh copy each round, so each file has one damaged byte at most.
        auto sample = samples[round % std::size(samples)];
        // Nine bytes to choose from, zero included. The literal is split because "\xFF09" would be
        // read as one longer hex escape.
        sample.second[random() % sample.second.size()] = "\0\1\x7F\x80\xFF"
                                                         "09-\n"[random() % 9];
        Support::DropMessage([&] {
            const int handle = Register(sample.first, sample.second);
            // A broken animation still gets a nonzero handle, so its record must be checked for
            // data as well.
            loaded += handle != 0 && (sample.first != ".md5anim" || R_GetAnimationByHandle(handle).md5);
        });
    }
    // The comma runs the lookup for its effect: the first handle past the end logs a message with
    // that name, which ends the loop.
    for (int handle = 1; re.RE_AnimNumFrames(handle), !log.Contains("R_GetAnimationByHandle"); handle++) {
        // The extreme frame numbers must be clamped or wrapped into range for every animation that
        // survived, without overflow.
        re.RE_BuildSkeleton(&skeleton, handle, INT32_MIN, INT32_MAX, 0.5f, true);
    }
    // Each format gets 300 of the 1200 rounds, so passing needs loads from at least two of them; a
    // loader that refused everything would fail.
    EXPECT_GT(loaded, 300);
}

} // namespace
