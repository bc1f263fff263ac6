// A server's system info that names ever new cvars: what it creates is counted against a bound, which leaves room for
// the modules of later games. A process of its own, since what is created is never freed.
#include "client/client_fixture.h"
#include "client/connection/parse.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"

namespace {

using SystemInfoBound = ClientTest;

TEST_F(SystemInfoBound, NewNamesAreCountedAgainstABound)
{
    constexpr int NAMES = 30'000;
    constexpr int NAMES_PER_INFO = 500; // within the size of a config string
    for (int first = 0; first < NAMES; first += NAMES_PER_INFO) {
        std::string info;
        for (int i = first; i < first + NAMES_PER_INFO; i++) {
            info += Str::Format("\\sv_new%d\\1", i);
        }
        cl.configstrings[CONFIGSTRING_SYSTEMINFO] = info;
        CL_SystemInfoChanged();
    }
    int created = 0;
    for (int i = 0; i < NAMES; i++) {
        created += Cvar::CreatorOf(Str::Format("sv_new%d", i)).has_value();
    }
    EXPECT_GT(created, 0);
    EXPECT_LT(created, NAMES);
    EXPECT_EQ(Cvar::CreatorOf("sv_new0"), (Cmd::CommandOwner{.server = true}));

    // The server's room is its own: a module of a later game still creates its cvars.
    {
        const Cmd::ModuleRequestScope module;
        Cvar_Set("cg_later", "1");
    }
    EXPECT_STREQ(Cvar_VariableString("cg_later"), "1");
}

} // namespace
