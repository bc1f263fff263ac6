// Entry points whose code has not been written yet.
#include "client/client.h"

void Con_Prepare() {}
void CL_Prepare() {}
void CL_StartHunkUsers() {}
void CL_ShutdownAll() {}
void CL_Frame(int) {}
void CL_PacketEvent(const netadr_t&, msg_t&) {}
void CL_Disconnect(bool) {}
void CL_Shutdown() {}
void CL_ForwardCommandToServer(const Cmd::Args&) {}
