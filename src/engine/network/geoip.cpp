// Country names for addresses, from the GeoIP library's databases.

#include "network/geoip.h"

#include "core/log/log.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <GeoIP.h>
#include <cstring>
#include <memory>

namespace {

// Opens one GeoIP database for each address family, keeps both in owners that close them, and
// picks the one to ask by the type of the address. A database that cannot be opened leaves its
// owner null, and lookups in that family then return null instead of failing.
struct DatabaseCloser {
    void operator()(GeoIP* database) const { GeoIP_delete(database); }
};
using Database = std::unique_ptr<GeoIP, DatabaseCloser>;

Database countries4;
Database countries6;

// The system's database, or else one that is shipped beside the engine.
Database NET_GeoIP_LoadData(int edition)
{
    constexpr int FLAGS = GEOIP_MEMORY_CACHE | GEOIP_SILENCE;
    // A database reported as available may still fail to open, and then the shipped file is tried
    // as well.
    if (GeoIP_db_avail(edition)) {
        if (Database database{GeoIP_open_type(edition, FLAGS)}) {
            return database;
        }
    }
    const char* fileName = edition == GEOIP_COUNTRY_EDITION ? "GeoIP.dat" : "GeoIPv6.dat";
    return Database(GeoIP_open(FS::Path::Build(FS::libPath, fileName).c_str(), FLAGS));
}

int StatusColor(const Database& database)
{
    constexpr int RED = 1;
    constexpr int GREEN = 2;
    return database ? GREEN : RED;
}

} // namespace

void NET_GeoIP_Init()
{
    // A repeated call retries only a database that is still missing.
    if (!countries4) {
        countries4 = NET_GeoIP_LoadData(GEOIP_COUNTRY_EDITION);
    }
    if (!countries6) {
        countries6 = NET_GeoIP_LoadData(GEOIP_COUNTRY_EDITION_V6);
    }
    Log::Notice("Loaded GeoIP data: ^%dIPv4 ^%dIPv6", StatusColor(countries4), StatusColor(countries6));
}

void NET_GeoIP_Shutdown()
{
    countries4.reset();
    countries6.reset();
    GeoIP_cleanup();
}

const char* NET_GeoIP_Country(const netadr_t& address)
{
    const netadrtype_t type = Net::ChooseFamily(address).type;
    if (type == netadrtype_t::NA_IP && countries4) {
        uint32_t ip;
        std::memcpy(&ip, address.ip.data(), sizeof(ip));
        return GeoIP_country_name_by_ipnum(countries4.get(), ntohl(ip));
    }
    if (type == netadrtype_t::NA_IP6 && countries6) {
        geoipv6_t ip;
        std::memcpy(&ip, address.ip6.data(), sizeof(ip));
        return GeoIP_country_name_by_ipnum_v6(countries6.get(), ip);
    }
    return nullptr;
}
