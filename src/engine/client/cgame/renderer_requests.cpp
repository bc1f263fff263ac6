// The module's requests to the renderer. Sizes are checked here; handles, frames and bones by the renderer.
#include "client/cgame/handlers.h"
#include "client/hunk_users.h"
#include "core/common.h"
#include "server/collision/collision_map.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

using glm::vec3;

// Translates the module's requests into calls through the renderer's function table `re`, turning
// strings and vectors into the C pointers it takes and its results into reply values. Where the
// module names a size, that size is checked before memory is reserved or read: MakeBuffer limits
// result buffers, and GenerateTexture compares the pixels with the dimensions. AddRendererRequests
// fills the table from four groups: registrations, materials, the world and models.
constexpr size_t MAX_BUFFER_BYTES = 64 << 20;
// 64 bits wide on purpose: it makes the whole product in GenerateTexture 64-bit.
constexpr uint64_t BYTES_PER_PIXEL = 4;

// Zeroed room for a result, of a size that the module chose.
template <typename T>
std::vector<T> MakeBuffer(int count, std::string_view purpose)
{
    // The limit is in bytes, so it depends on T: 67108864 elements for char, 5592405 for a vec3 of
    // 12 bytes. Dividing the limit, rather than multiplying the count, leaves nothing to overflow.
    if (count < 0 || static_cast<size_t>(count) > MAX_BUFFER_BYTES / sizeof(T)) {
        Sys::Drop("CGame asked for a buffer of %d %s", count, purpose);
    }
    return std::vector<T>(count);
}

// The rows are read with the sizes of the world being loaded, so they must come from the same file. Only a local
// server keeps `cm` in step with the loaded packages.
const unsigned char* VisibilityRowsFor(const std::string& worldPath)
{
    // Null without a local server, without visibility data, or when the collision map came from
    // another path.
    return com_sv_running->integer && cm.vised && worldPath == cm.path ? cm.visibility.data() : nullptr;
}

void LoadWorldMap(const std::string& path)
{
    // Set before the load, which reads the rows. Null is passed on as well, so rows from an
    // earlier world do not stay behind.
    re.RE_SetWorldVisData(VisibilityRowsFor(path));
    re.RE_LoadWorldMap(path.c_str());
}

void GetEntityToken(int size, bool& found, std::string& token)
{
    // Refuses a size without room for the terminator; MakeBuffer then refuses one that is too
    // large.
    CheckBufferSize(size);
    std::vector<char> buffer = MakeBuffer<char>(size, "bytes of entity token");
    found = re.R_GetEntityToken(buffer.data(), size);
    // Copies up to the first zero byte. The buffer starts out zeroed, so if nothing is written the
    // token is empty.
    token = buffer.data();
}

void MarkFragments(const std::vector<vec3>& polygon, const vec3& projection, int maxPoints, int maxFragments,
                   std::vector<vec3>& points, std::vector<markFragment_t>& fragments)
{
    // Both buffers get the full size the module asked for, because the renderer writes into them
    // directly. Afterwards only `fragments` is cut to the number returned: with room for 128 and 3
    // found, 3 are sent, while `points` keeps all maxPoints entries.
    points = MakeBuffer<vec3>(maxPoints, "mark points");
    fragments = MakeBuffer<markFragment_t>(maxFragments, "mark fragments");
    fragments.resize(re.R_MarkFragments(static_cast<int>(polygon.size()), polygon.data(), projection, maxPoints,
                                        points.data(), maxFragments, fragments.data()));
}

void GenerateTexture(const std::vector<uint8_t>& pixels, int width, int height, int& material)
{
    // The signs are checked first, since a negative size would turn into a huge unsigned one. A
    // texture of 256x128 needs 131072 bytes. At 65536x65536 a 32-bit product would wrap to 0 and
    // let any vector pass; in 64 bits even the two largest ints fit.
    if (width <= 0 || height <= 0 || pixels.size() < BYTES_PER_PIXEL * width * height) {
        Sys::Drop("CGame sent %d bytes for a texture of %dx%d", pixels.size(), width, height);
    }
    material = re.RE_GenerateTexture(pixels.data(), width, height);
}

void AddRegistrations(RequestTable& table)
{
    table.Add<RegisterModelMsg>([](const std::string& name, int& model) { model = re.RE_RegisterModel(name.c_str()); });
    table.Add<RegisterSkinMsg>([](const std::string& name, int& skin) { skin = re.RE_RegisterSkin(name.c_str()); });
    table.Add<RegisterShaderMsg>([](const std::string& name, RegisterShaderFlags_t flags, int& material) {
        material = re.RE_RegisterShader(name.c_str(), flags);
    });
    table.Add<RegisterAnimationMsg>(
        [](const std::string& name, int& animation) { animation = re.RE_RegisterAnimation(name.c_str()); });
    table.Add<RegisterVisTestMsg>([](int& test) { test = re.RE_RegisterVisTest(); });
}

void AddMaterialRequests(RequestTable& table)
{
    table.Add<GenerateTextureMsg>(GenerateTexture);
    table.Add<GetTextureSizeMsg>(
        [](int material, int& width, int& height) { re.RE_GetTextureSize(material, &width, &height); });
    table.Add<GetShaderNameMsg>(
        [](int material, std::string& name) { name = re.RE_GetShaderNameFromHandle(material); });
    table.Add<RemapShaderMsg>([](const std::string& oldName, const std::string& newName, const std::string& offset) {
        re.R_RemapShader(oldName.c_str(), newName.c_str(), offset.c_str());
    });
    table.Add<SetAltShaderTokensMsg>([](const std::string& tokens) { re.R_SetAltShaderTokens(tokens.c_str()); });
}

void AddWorldRequests(RequestTable& table)
{
    table.Add<LoadWorldMapMsg>(LoadWorldMap);
    table.Add<GetEntityTokenMsg>(GetEntityToken);
    table.Add<MarkFragmentsMsg>(MarkFragments);
    table.Add<InPVSMsg>([](const vec3& one, const vec3& other, bool& seen) { seen = re.R_inPVS(one, other); });
    table.Add<InPVVSMsg>([](const vec3& one, const vec3& other, bool& seen) { seen = re.R_inPVVS(one, other); });
    table.Add<LightForPointMsg>([](const vec3& point, vec3& ambient, vec3& directed, vec3& direction, int& found) {
        found = re.R_LightForPoint(point, ambient, directed, direction);
    });
    table.Add<CheckVisibilityMsg>([](int test, float& share) { share = re.RE_CheckVisibility(test); });
}

// In each handler the message's arguments come first and the references to its reply last. The
// renderer's own order can differ: RE_LerpTagKd and RE_BuildSkeleton take the place for their
// result as the first argument.
void AddModelRequests(RequestTable& table)
{
    table.Add<ModelBoundsMsg>([](int model, vec3& mins, vec3& maxs) { re.R_ModelBounds(model, mins, maxs); });
    table.Add<LerpTagMsg>([](const refEntity_t& entity, const std::string& name, int startIndex, orientation_t& tag,
                             int& index) { index = re.RE_LerpTagKd(&tag, &entity, name.c_str(), startIndex); });
    table.Add<BuildSkeletonMsg>([](int animation, int startFrame, int endFrame, float fraction, bool clearOrigin,
                                   refSkeleton_t& skeleton, int& built) {
        built = re.RE_BuildSkeleton(&skeleton, animation, startFrame, endFrame, fraction, clearOrigin);
    });
    table.Add<BoneIndexMsg>(
        [](int model, const std::string& name, int& index) { index = re.RE_BoneIndex(model, name.c_str()); });
    table.Add<AnimNumFramesMsg>([](int animation, int& frames) { frames = re.RE_AnimNumFrames(animation); });
    table.Add<AnimFrameRateMsg>([](int animation, int& rate) { rate = re.RE_AnimFrameRate(animation); });
}

} // namespace

// The groups may be added in any order, as each message has its own place in the table. Adding a
// second handler for the same message would replace the first without notice.
void AddRendererRequests(RequestTable& table)
{
    AddRegistrations(table);
    AddMaterialRequests(table);
    AddWorldRequests(table);
    AddModelRequests(table);
}

} // namespace CGame
