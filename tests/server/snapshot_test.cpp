// Which entities a client is sent. The tests write the module's records themselves.
#include "server/game/game_data.h"
#include "server/server.h"
#include "server/server_fixture.h"
#include "support/drop.h"

#include <climits>
#include <cstring>
#include <set>

namespace {

// Checks which entities reach a client by writing player and entity records in place and reading
// what arrives. SetUp joins one client and gives the player state in slot 0 a viewpoint in the
// west room. Place hands out a reference to the slot it fills, so a test can go on editing it, and
// Visible runs the server before it collects the numbers. Records stay until overwritten, so later
// steps build on earlier ones.
constexpr glm::vec3 WEST_ROOM{-400, 0, 25};
constexpr glm::vec3 NOOK{-600, 0, 25};
constexpr int SEEN = 0; // clusters
constexpr int UNSEEN = 2;

class SnapshotTest : public ServerTest {
protected:
    void SetUp() override
    {
        StartRelay();
        client = &Join();
        // 40 differs from the slot, 0, and lies past 31, so it falls in the upper word of the
        // client mask, at bit 40 - 32 = 8.
        Watch(40);
    }

    static void Watch(int clientNum)
    {
        OpaquePlayerState state{};
        state.origin = WEST_ROOM;
        state.clientNum = clientNum;
        std::memcpy(SV_GameClientNum(0).data(), &state, sizeof(state));
    }

    static gameEntity_t& Place(int number, int cluster, uint32_t flags = 0)
    {
        gameEntity_t& entity = SV_GentityNum(number) = {};
        entity.state.number = number;
        entity.isLinked = true;
        entity.serverFlags = flags;
        entity.clusterCount = 1;
        entity.clusters[0] = cluster;
        // Zero would name area 0, where the viewer stands, and the entity behind the door would
        // count as in view.
        entity.areaNum2 = -1;
        return entity;
    }

    std::set<int> Visible()
    {
        Run(2);
        std::set<int> numbers;
        for (const auto& [number, state] : client->snapshot->entities) {
            numbers.insert(number);
        }
        return numbers;
    }

    RemoteClient* client = nullptr;
};

} // namespace

TEST_F(SnapshotTest, FlagsClustersAndAreasDecide)
{
    using Entity = gameEntity_t;
    // The range is inclusive: 9 at a distance of 9 is sent. The player state's origin is over 400
    // away, so the distance is not taken from there. INT_MIN up to 1 spans the visible clusters 0
    // and 1, while 2 up to INT_MAX spans none.
    const struct {
        const char* what;
        bool sent;
        int cluster;
        uint32_t flags = 0;
        void (*adjust)(Entity&) = [](Entity&) {};
    } cases[] = {
        {"in view", true, SEEN},
        {"wrongly numbered", true, SEEN, 0, [](Entity& e) { e.state.number = -7; }},
        {"unlinked", false, SEEN, ENTFLAG_BROADCAST, [](Entity& e) { e.isLinked = false; }},
        {"out of view", false, UNSEEN},
        {"broadcast", true, UNSEEN, ENTFLAG_BROADCAST},
        {"hidden", false, SEEN, ENTFLAG_HIDDEN | ENTFLAG_BROADCAST},
        {"for this client", true, SEEN, ENTFLAG_ONLY_TARGET, [](Entity& e) { e.targetClient = 40; }},
        {"for another", false, SEEN, ENTFLAG_ONLY_TARGET},
        {"not for this client", false, SEEN, ENTFLAG_NOT_TARGET, [](Entity& e) { e.targetClient = 40; }},
        {"not for another", true, SEEN, ENTFLAG_NOT_TARGET},
        {"in the mask", true, SEEN, ENTFLAG_MASKED, [](Entity& e) { e.clientMaskHigh = 1 << 8; }},
        {"in the wrong mask", false, SEEN, ENTFLAG_MASKED, [](Entity& e) { e.clientMaskLow = ~0U; }},
        {"just in range", true, UNSEEN, ENTFLAG_IN_RANGE,
         [](Entity& e) { e.visibilityDistance = e.state.origin.x = 9; }},
        {"out of range", false, UNSEEN, ENTFLAG_IN_RANGE, [](Entity& e) { e.state.origin.x = 9; }},
        {"by its origin", true, UNSEEN, ENTFLAG_ORIGIN_PVS, [](Entity& e) { e.areaNum = 1; }},
        {"origin nowhere", false, SEEN, ENTFLAG_ORIGIN_PVS, [](Entity& e) { e.originCluster = INT_MAX; }},
        {"behind the door", false, SEEN, 0, [](Entity& e) { e.areaNum = 1; }},
        {"in the door", true, SEEN, 0, [](Entity& e) { e.areaNum = 1, e.areaNum2 = 0; }},
        {"no clusters", false, SEEN, 0, [](Entity& e) { e.clusterCount = 0; }},
        {"too many clusters", true, UNSEEN, 0, [](Entity& e) { e.clusterCount = 17; }},
        {"up to the last cluster", true, INT_MIN, 0, [](Entity& e) { e.lastCluster = 1; }},
        {"up to no cluster", false, UNSEEN, 0, [](Entity& e) { e.lastCluster = INT_MAX; }},
    };
    for (const auto& [what, sent, cluster, flags, adjust] : cases) {
        // Place wipes slot 100 first, so no row inherits from the one before; `adjust` then has
        // the last word, even over the number.
        adjust(Place(100, cluster, flags));
        EXPECT_EQ(Visible().contains(100), sent) << what;
    }

    Place(40, SEEN);
    Place(ENTITYNUM_NONE, SEEN);
    Place(100, SEEN, ENTFLAG_MASKED).clientMaskHigh = ~0U;
    EXPECT_EQ(Visible(), std::set{100});
    // Player 104 is beyond the 64 bits of the mask, so 100 drops out although its upper word is
    // full, and 40 is sent now that it is not the viewer's own.
    Watch(104);
    EXPECT_EQ(Visible(), std::set{40});
}

TEST_F(SnapshotTest, DummiesAndPortalsBringOthersIn)
{
    Place(100, UNSEEN);
    Place(101, UNSEEN).state.otherEntityNum = 201;
    Place(102, UNSEEN);
    Place(200, SEEN, ENTFLAG_DUMMY).state.otherEntityNum = 100;
    Place(201, SEEN, ENTFLAG_DUMMY_MULTIPLE);
    entityState_t& portal = Place(202, SEEN, ENTFLAG_PORTAL).state;
    portal.origin2 = NOOK;
    // The portal's own origin is zero and the viewer stands at (-400, 0, 25), about 400.8 away, so
    // 400 falls short and 401 reaches.
    portal.generic1 = 400;
    EXPECT_EQ(Visible(), (std::set{100, 101, 202}));
    portal.generic1 = 401;
    EXPECT_EQ(Visible(), (std::set{100, 101, 102, 202}));

    portal.generic1 = 1;
    Place(40, SEEN, ENTFLAG_SELF_PORTAL).state.origin2 = NOOK;
    EXPECT_EQ(Visible(), (std::set{100, 101, 102, 202}));
    Place(0, SEEN, ENTFLAG_VIEW_ORIGIN2).state.origin2 = NOOK;
    EXPECT_EQ(Visible(), (std::set{100, 101, 102}));
}

TEST_F(SnapshotTest, DeltasReachBackTwentyEightMessages)
{
    entityState_t& state = Place(100, SEEN).state;
    // One message goes out per frame, so after 9 lost ones the next is 10 past the last one heard.
    // With 28 lost it would be 29, and distance 0 marks a snapshot sent whole.
    for (const auto& [lost, distance] : {std::pair(9, 10), {27, 28}, {28, 0}}) {
        client->deaf = true;
        state.frame++;
        Run(lost);
        client->deaf = false;
        Run();
        EXPECT_EQ(client->snapshot->deltaDistance, distance);
        EXPECT_EQ(client->snapshot->entities[100].frame, state.frame);
    }
}

TEST_F(SnapshotTest, BadRecordEndsTheGameButNotTheShutdown)
{
    Place(100, SEEN).wantsSnapshotCallback = true;
    EXPECT_EQ(Support::DropMessage([&] { Run(); }), "GameVM::GameSnapshotCallback not implemented");
    Watch(-1);
    EXPECT_EQ(Support::DropMessage([&] { Run(); }), "SV_SvEntityForGentity: bad gEnt");
    // The bad player number is still in place here, and the client has to be told of the end
    // regardless.
    SV_Shutdown("crashed");
    client->ReadPackets();
    EXPECT_TRUE(client->Heard("disconnect"));
    EXPECT_FALSE(svs.initialized);
}
