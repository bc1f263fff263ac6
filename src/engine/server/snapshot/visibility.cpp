// Chooses the entities of a snapshot.
//
// The records lie in memory that the module can change at any moment, so each number that serves as an index is read
// once and checked.
#include "server/snapshot/visibility.h"

#include "core/error.h"
#include "core/log/log.h"
#include "server/collision/queries.h"
#include "server/game/game_data.h"
#include "server/game/game_vm.h"
#include "server/state.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

// No entity is taken twice, so they always fit.
struct snapshotEntityNumbers_t {
    // Only the first `count` numbers have a meaning. They stand in the order of taking until
    // StoreEntities sorts them.
    int32_t count = 0;
    std::array<int32_t, MAX_GENTITIES> numbers;
};

// A point from which the client sees: its eyes, or the far side of a portal.
struct Viewpoint {
    glm::vec3 origin;
    int area;
    std::span<const uint8_t> visibleClusters;
};

// What one walk over the entities carries along, through portals too. The viewer stays the watched
// player's entity even while the view point is the far side of a portal.
struct Selection {
    clientSnapshot_t& frame;
    const gameEntity_t& viewer;
    snapshotEntityNumbers_t entities;
};

// Declared ahead because Consider calls it for a portal, and it calls Consider for each candidate.
void SV_AddEntitiesVisibleFromPoint(const glm::vec3& point, Selection& selection);

serverEntity_t& SV_SvEntityForGentity(int32_t number)
{
    // Numbers read from the module's memory come through here, so this check has to precede the
    // indexing.
    if (number < 0 || number >= MAX_GENTITIES) {
        Sys::Drop("SV_SvEntityForGentity: bad gEnt");
    }
    return sv.serverEntities[number];
}

// A stamp equal to the current one marks the entity as taken. Raising sv.snapshotStamp therefore
// clears all the marks at once.
bool IsTaken(int32_t number)
{
    return SV_SvEntityForGentity(number).snapshotStamp == sv.snapshotStamp;
}

void Take(const gameEntity_t& entity, int32_t number, Selection& selection)
{
    // Stamped before anything else happens, so that a portal followed after this finds its own
    // entity taken and cannot lead back into itself.
    SV_SvEntityForGentity(number).snapshotStamp = sv.snapshotStamp;
    if (entity.wantsSnapshotCallback) {
        gvm.GameSnapshotCallback(number, selection.frame.ps.clientNum);
    }
    if (number != ENTITYNUM_NONE) { // it would read as the end of the list
        selection.entities.numbers[selection.entities.count++] = number;
    }
}

// Null when the entity is not linked.
gameEntity_t* LinkedEntity(int32_t number, std::string_view wrongNumberNotice)
{
    gameEntity_t& entity = SV_GentityNum(number);
    if (!entity.isLinked) {
        return nullptr;
    }
    // The number is repaired in the module's own record, so later readers of that record see the
    // right one.
    if (entity.state.number != number) {
        Log::Debug(wrongNumberNotice);
        entity.state.number = number;
    }
    return &entity;
}

// With targetClient 3, ENTFLAG_ONLY_TARGET refuses every client but 3, and ENTFLAG_NOT_TARGET
// refuses only client 3. The mask is a further condition, used only with ENTFLAG_MASKED.
bool IsMeantFor(const gameEntity_t& entity, int32_t clientNum)
{
    const uint32_t flags = entity.serverFlags;
    const bool isTarget = entity.targetClient == clientNum;
    if ((flags & ENTFLAG_HIDDEN) || (flags & (isTarget ? ENTFLAG_NOT_TARGET : ENTFLAG_ONLY_TARGET))) {
        return false;
    }
    // One bit for each client number: client 35 is bit 3 of clientMaskHigh. The high half is
    // widened before the shift, or its bits would be lost, and the range check guards the shift by
    // clientNum.
    const uint64_t mask = uint64_t{entity.clientMaskHigh} << 32 | entity.clientMaskLow;
    return !(flags & ENTFLAG_MASKED) || (clientNum < MAX_CLIENTS && (mask >> clientNum & 1));
}

// An entity can have two areas, and a link from the viewer's area to either is enough.
bool IsInConnectedArea(const gameEntity_t& entity, const Viewpoint& view)
{
    return CM_AreasLinked(view.area, entity.areaNum) || CM_AreasLinked(view.area, entity.areaNum2);
}

bool TouchesVisibleCluster(const gameEntity_t& entity, const Viewpoint& view)
{
    // A count of zero means not visible. A negative or too large count makes the entity visible
    // without reading the list, since no part of the list could be relied on.
    const int32_t count = entity.clusterCount;
    if (count <= 0 || count > MAX_ENTITY_CLUSTERS) {
        return count != 0;
    }
    const auto isVisible = [&](int32_t cluster) { return CM_RowShowsCluster(view.visibleClusters, cluster); };
    if (std::ranges::any_of(std::span(entity.clusters, count), isVisible)) {
        return true;
    }
    if (entity.lastCluster == 0) {
        return false;
    }
    // A nonzero lastCluster stands for more clusters than the list names, and the whole range from
    // the last listed one is tried. With 40 as the last listed and lastCluster 43, clusters 40 to
    // 43 are tested. Both ends are clamped to the map's clusters.
    const int32_t last = std::min(int32_t{entity.lastCluster}, cm.numClusters - 1);
    for (int32_t cluster = std::max(int32_t{entity.clusters[count - 1]}, 0); cluster <= last; cluster++) {
        if (isVisible(cluster)) {
            return true;
        }
    }
    return false;
}

// The dummy lends its visibility to the entity it names and is not stored itself. The master needs
// only to be linked and not yet taken; its own area and clusters are not tested.
void TakeMaster(const gameEntity_t& dummy, Selection& selection)
{
    const gameEntity_t& master = SV_GentityNum(dummy.state.otherEntityNum);
    // Read once, so that the number checked by IsTaken is the one that Take stores.
    const int32_t number = master.state.number;
    if (!IsTaken(number) && master.isLinked) {
        Take(master, number, selection);
    }
}

// The reverse of TakeMaster: here the others name the dummy in otherEntityNum, so the whole entity
// list has to be searched. Their own places are not tested, and the dummy is left out.
void TakeFollowers(int32_t dummyNumber, Selection& selection)
{
    for (int32_t number = 0; number < sv.gameEntityCount; number++) {
        const gameEntity_t* entity = LinkedEntity(number, "FIXING vis dummy multiple ment->S.NUMBER!!!");
        if (entity && number != dummyNumber && !(entity->serverFlags & ENTFLAG_HIDDEN) && !IsTaken(number) &&
            entity->state.otherEntityNum == dummyNumber) {
            Take(*entity, number, selection);
        }
    }
}

// A range of 0 means no limit. Otherwise squares are compared, which saves the root: with range
// 500, a point 400 away passes, as 160000 is not above 250000.
bool PortalReaches(const entityState_t& portal, const glm::vec3& point)
{
    const auto range = static_cast<float>(portal.generic1);
    const glm::vec3 offset = portal.origin - point;
    return range == 0 || !(glm::dot(offset, offset) > range * range);
}

// Measured between the origins of the two entities, not from the eye or a portal's far side. A
// distance equal to the limit still counts.
bool IsInRange(const gameEntity_t& entity, const gameEntity_t& viewer)
{
    return (entity.serverFlags & ENTFLAG_IN_RANGE) &&
           !(glm::distance(entity.state.origin, viewer.state.origin) > entity.visibilityDistance);
}

// The rules run from the widest to the strictest. Broadcast and near entities skip all visibility
// tests, those with ENTFLAG_ORIGIN_PVS are judged by one cluster without regard to areas, and the
// rest need both a connected area and a visible cluster. Only this last group can act as dummies
// or portals.
void Consider(const gameEntity_t& entity, int32_t number, const Viewpoint& view, Selection& selection)
{
    const uint32_t flags = entity.serverFlags;
    if ((flags & ENTFLAG_BROADCAST) || IsInRange(entity, selection.viewer)) {
        Take(entity, number, selection);
        return;
    }
    if (flags & ENTFLAG_ORIGIN_PVS) {
        if (CM_RowShowsCluster(view.visibleClusters, entity.originCluster)) {
            Take(entity, number, selection);
        }
        return;
    }
    if (!IsInConnectedArea(entity, view) || !TouchesVisibleCluster(entity, view)) {
        return;
    }

    if (flags & ENTFLAG_DUMMY) {
        TakeMaster(entity, selection);
    } else if (flags & ENTFLAG_DUMMY_MULTIPLE) {
        TakeFollowers(number, selection);
    } else {
        Take(entity, number, selection);
        // The portal must be taken before it is followed, as its stamp is what ends the recursion.
        if ((flags & ENTFLAG_PORTAL) && PortalReaches(entity.state, view.origin)) {
            SV_AddEntitiesVisibleFromPoint(glm::vec3(entity.state.origin2), selection);
        }
    }
}

// Recurses through portals, each of which is followed once. Leaves the visible areas set in the frame's mask.
void SV_AddEntitiesVisibleFromPoint(const glm::vec3& point, Selection& selection)
{
    const int leaf = CM_LeafOfPoint(point);
    const Viewpoint view{point, CM_LeafArea(leaf), CM_ClusterVisibility(CM_ClusterOfLeaf(leaf))};
    selection.frame.areaByteCount = CM_WriteAreaMask(selection.frame.areaMask, view.area);

    for (int32_t number = 0; number < sv.gameEntityCount; number++) {
        const gameEntity_t* entity = LinkedEntity(number, "FIXING ENT->S.NUMBER!!!");
        // The taken test is made at each step because a portal or dummy met earlier in this loop
        // may already have taken entities with higher numbers.
        if (entity && IsMeantFor(*entity, selection.frame.ps.clientNum) && !IsTaken(number)) {
            Consider(*entity, number, view, selection);
        }
    }
}

// The flag comes from the client's own entity, while the player state may belong to someone it
// watches.
glm::vec3 EyePosition(const gameEntity_t& own, const OpaquePlayerState& ps)
{
    const glm::vec3 origin = own.serverFlags & ENTFLAG_VIEW_ORIGIN2 ? own.state.origin2 : ps.origin;
    return origin + glm::vec3(0, 0, ps.viewheight);
}

void StoreEntities(snapshotEntityNumbers_t& entities, clientSnapshot_t& frame)
{
    const auto numbers = std::span(entities.numbers).first(entities.count);
    // Portals and dummies add numbers out of turn: 5, 70, 12 is stored as 5, 12, 70.
    std::ranges::sort(numbers);

    // A running count and not a position in the ring. SnapshotEntity wraps it, so older entries
    // are overwritten as the count goes on.
    frame.firstEntity = svs.nextSnapshotEntities;
    frame.entityCount = entities.count;
    for (const int32_t number : numbers) {
        entityState_t& stored = svs.SnapshotEntity(svs.nextSnapshotEntities++);
        stored = SV_GentityNum(number).state;
        // The module may have changed the record since the entity was taken, so the checked number
        // replaces the copied one.
        stored.number = number;
        // Stops the server before the count can overflow and give a negative ring index.
        if (svs.nextSnapshotEntities >= SNAPSHOT_ENTITY_COUNT_LIMIT) {
            Sys::Error("svs.nextSnapshotEntities wrapped");
        }
    }
}

} // namespace

void SV_FillSnapshotFrame(const client_t& client, clientSnapshot_t& frame)
{
    // Must come before any entity is considered, or those taken for the previous snapshot would be
    // passed over.
    sv.snapshotStamp++;
    frame.areaMask = {};
    frame.entityCount = 0;
    if (!client.gentity || client.state == CS_ZOMBIE) {
        return;
    }

    // The player state stands in for the entity of whoever the client is watching, usually itself.
    frame.ps = SV_PlayerState(SV_ClientNumber(client));
    // Marked as taken without being listed, so the watched player is not sent a second time as an
    // entity. This also checks the number before it is used below.
    SV_SvEntityForGentity(frame.ps.clientNum).snapshotStamp = sv.snapshotStamp;

    Selection selection{frame, SV_GentityNum(frame.ps.clientNum), {}};
    if (sv.state != SMS_NONE) {
        if (selection.viewer.serverFlags & ENTFLAG_SELF_PORTAL) {
            SV_AddEntitiesVisibleFromPoint(glm::vec3(selection.viewer.state.origin2), selection);
        }
        SV_AddEntitiesVisibleFromPoint(EyePosition(*client.gentity, frame.ps), selection);
    }

    // The walk sets the bits of visible areas, but the frame keeps them cleared: 00000101 becomes
    // 11111010. This must wait until the last view point has been added.
    for (uint8_t& areas : frame.areaMask) {
        areas = ~areas;
    }
    StoreEntities(selection.entities, frame);
}
