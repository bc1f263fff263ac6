// Fetching the packages that a game state names and the client lacks, in blocks over the channel or by HTTP.
//
// Names and contents come from a server that is not trusted. A file is written under a temporary name below "pkg/",
// and gets its own name only once it has been verified.
#pragma once

#include "network/coding/message.h"

// After a game state: requests the first missing package, or loads the game when there is none.
void CL_InitDownloads();

// Reads the operation svc_download.
void CL_ParseDownload(msg_t& msg);

// One step of the HTTP transfer to which the server has redirected the current file.
void CL_WWWDownload();

// Stops whatever is being fetched and deletes the unfinished file.
void CL_AbandonDownloads();
