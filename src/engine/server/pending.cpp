// Entry points whose code has not been written yet.
#include "server/server.h"

void SV_Prepare() {}
void SV_Frame(int) {}
void SV_PacketEvent(const netadr_t&, msg_t&) {}
void SV_Shutdown(std::string_view) {}
