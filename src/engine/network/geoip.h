// Country names for addresses. The databases are optional.

#pragma once

#include "network/address.h"

void NET_GeoIP_Init();
void NET_GeoIP_Shutdown();

// Null when the country is not known.
const char* NET_GeoIP_Country(const netadr_t& address);
