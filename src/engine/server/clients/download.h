// Sending packages to the clients that lack them: over the channel, or by pointing to an HTTP server.
#pragma once

#include "core/command/args.h"
#include "server/clients/client.h"

// The client commands "download NAME", "nextdl BLOCK", "stopdl", "donedl" and "wwwdl ack|done|fail|chkfail".
void SV_BeginDownload_f(client_t& client, const Cmd::Args& args);
void SV_NextDownload_f(client_t& client, const Cmd::Args& args);
void SV_StopDownload_f(client_t& client, const Cmd::Args& args);
void SV_DoneDownload_f(client_t& client, const Cmd::Args& args);
void SV_WWWDownload_f(client_t& client, const Cmd::Args& args);

// Appends whatever is due: a refusal, a redirect, or blocks of the file.
void SV_WriteDownloadToClient(client_t& client, msg_t& msg);

// Forgets the request and its file, but not how HTTP has fared.
void SV_CloseDownload(client_t& client);
