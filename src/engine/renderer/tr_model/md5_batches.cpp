// Cuts a skeletal surface into pieces that the GPU can skin.
#include "renderer/tr_model/md5.h"

#include <bitset>

namespace {

using JointSet = std::bitset<MAX_BONES>;

// Adds the triangle's joints to the set, unless it has none or they do not fit.
bool TryToAdd(const modelTriangle_t& triangle, std::span<const VertexJoints> vertices, size_t limit, JointSet& used)
{
    JointSet wanted = used;
    bool isWeighted = false;
    for (const uint32_t index : triangle) {
        for (int i = 0; i < vertices[index].count; i++) {
            const uint8_t joint = vertices[index].joints[i];
            // A joint counts towards the limit once: not again when the batch or this triangle holds it already.
            if (!wanted[joint] && wanted.count() >= limit) {
                return false;
            }
            wanted.set(joint);
            isWeighted = true;
        }
    }
    used = wanted;
    return isWeighted;
}

} // namespace

std::vector<SkinningBatch> R_CutSkinningBatches(std::span<const VertexJoints> vertices,
                                                std::span<const modelTriangle_t> triangles, int jointLimit)
{
    std::vector<SkinningBatch> batches;
    for (std::vector<modelTriangle_t> untaken(triangles.begin(), triangles.end()); !untaken.empty();) {
        SkinningBatch batch;
        JointSet used;
        std::vector<modelTriangle_t> refused;
        for (const modelTriangle_t& triangle : untaken) {
            (TryToAdd(triangle, vertices, jointLimit, used) ? batch.triangles : refused).push_back(triangle);
        }
        if (batch.triangles.empty()) {
            break;
        }
        for (int joint = 0; joint < MAX_BONES; joint++) {
            if (used[joint]) {
                batch.joints.push_back(static_cast<uint8_t>(joint));
            }
        }
        batches.push_back(std::move(batch));
        untaken = std::move(refused);
    }
    return batches;
}
