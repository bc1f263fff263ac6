// The list of packages to fetch, shared by the two ways of receiving one.
#pragma once

#include <system_error>

// Requests the next package. After the last, has the server send the game state again.
void CL_NextDownload();

// Verifies the finished temporary file and gives it its name. After a failure the file is gone.
std::error_code CL_InstallDownload();

// Closes and deletes the temporary file.
void CL_DiscardDownloadFile();
