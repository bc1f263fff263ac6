// The sequence of downloads: from the list of missing packages to the loading of the game.
#include "client/download/queue.h"

#include "client/cgame/host.h"
#include "client/client.h"
#include "client/connection/reliable.h"
#include "client/connection/send.h"
#include "client/download/download.h"
#include "client/download/http.h"
#include "client/download/progress.h"
#include "client/services.h"
#include "client/state.h"
#include "core/command/legacy_command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/scope_guard.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <utility>

namespace {

constexpr std::string_view PAK_DIRECTORY = "pkg/";

// The server waits for this news, so it is sent more than once.
constexpr int LOADED_PACKETS = 3;

// Inside a directory package, a file would become part of that package.
bool IsSafeDestination(std::string_view path)
{
    return FS::Path::IsValid(path) && Str::IFind(path, FS::PAK_DIR_EXT) == path.npos &&
           Str::IFind(path, FS::LEGACY_PAK_DIR_EXT) == path.npos;
}

// Works out the names for one missing package. The local name leaves out the checksum unless a
// file of that name already exists; the remote name always carries it.
pakDownload_t PlanDownload(const missingPak_t& pak)
{
    const std::string remoteName = FS::MakePakName(pak.name, pak.version, pak.checksum);
    std::string localPath = std::string(PAK_DIRECTORY) + FS::MakePakName(pak.name, pak.version);
    // Another package of that name and version stays, for the servers that use it.
    if (FS::HomePath::FileExists(localPath)) {
        localPath = std::string(PAK_DIRECTORY) + remoteName;
    }

    const bool wouldNeverLoad = pak.version.empty() && !FS::UseLegacyPaks();
    // Tested after the fallback name has been chosen, so that it covers whichever path will be
    // written. Sys::Drop does not return.
    if (!IsSafeDestination(localPath) || wouldNeverLoad) {
        Sys::Drop("Invalid pak reference from server: %s", remoteName);
    }
    return {pak, remoteName, localPath};
}

// For the log only: two packages give "@remote1@local1@remote2@local2".
std::string DescribeDownloadList()
{
    std::string text;
    for (const pakDownload_t& download : clc.downloadList) {
        text += Str::Format("@%s@%s", download.remoteName, download.localPath);
    }
    return text;
}

// An empty temporary name means that no file is requested: CL_ParseDownload then skips incoming
// blocks, and CL_DiscardDownloadFile deletes nothing.
void ForgetCurrentNames()
{
    cls.downloadName.clear();
    cls.downloadTempName.clear();
    Cvar_Set("cl_downloadName", "");
}

// The server answers with a new game state, in which nothing should be missing.
void ReportDownloadsDone()
{
    const std::string paks = Info_ValueForKey(cl.configstrings[CONFIGSTRING_SYSTEMINFO], "sv_paks");
    downloadLogger.Debug("Downloaded something, reload the paks");
    downloadLogger.Debug(" The paks to load are '%s'", paks);
    FS::PakPath::ClearPaks();
    FS_LoadServerPaks(paks, clc.demoPlaying);
    CL_AddReliableCommand("donedl");
    // Also clears downloadRestart. Otherwise the next game state, with nothing missing, would lead
    // back here instead of to LoadGame.
    CL_AbandonDownloads();
}

// Lets a last packet or key press in before the long wait. That packet may be another game state, which gets here
// again, so the depth has to be limited.
void PumpEventsOnce()
{
    static bool pumping = false;
    if (!pumping) {
        // Set for the length of the event loop and restored on leaving the scope; a nested call
        // finds it set and returns at once.
        const Util::ScopedValue guard(pumping, true);
        Com_EventLoop();
    }
}

void LoadGame()
{
    cls.state = CONNSTATE_LOADING;
    PumpEventsOnce();
    // The events may have changed the state. A new game state with missing packages, for example,
    // sets CONNSTATE_DOWNLOADING, and loading must not go on over it.
    if (cls.state != CONNSTATE_LOADING) {
        return;
    }
    CL_ShutdownAll();
    CL_StartHunkUsers();
    cls.cgameStarted = true;
    CL_InitCGame();
    CL_WritePackets(LOADED_PACKETS);
}

void CL_DownloadsComplete()
{
    if (cls.downloadRestart) {
        ReportDownloadsDone();
    } else {
        LoadGame();
    }
}

} // namespace

void CL_InitDownloads()
{
    // A game state can arrive in the middle of a download. What the previous one started is
    // dropped first, so the list holds only packages missing now.
    CL_AbandonDownloads();
    for (const missingPak_t& pak : fs_missingPaks) {
        clc.downloadList.push_back(PlanDownload(pak));
    }
    if (!clc.downloadList.empty()) {
        downloadLogger.Debug("Need paks: '%s'", DescribeDownloadList());
        cls.state = CONNSTATE_DOWNLOADING;
    }
    CL_NextDownload();
}

void CL_NextDownload()
{
    if (clc.downloadList.empty()) {
        CL_DownloadsComplete();
        return;
    }
    downloadLogger.Debug("CL_NextDownload downloadList is '%s'", DescribeDownloadList());
    // Taken off the list before the request, so each call moves on by one package. The entry stays
    // in currentDownload, where CL_InstallDownload finds its checksum and final path.
    clc.currentDownload = std::move(clc.downloadList.front());
    clc.downloadList.pop_front();
    const pakDownload_t& download = clc.currentDownload;
    downloadLogger.Debug("Requesting the download of '%s', with remote name '%s'", download.localPath,
                         download.remoteName);

    cls.downloadName = download.localPath;
    // Marks the request as open. The file itself is created later, by the first block or once the
    // web server has consented.
    cls.downloadTempName = download.localPath + std::string(FS::TEMP_SUFFIX);
    // Set on the request, not on arrival. Even if a package could not be stored, the end of the
    // list asks for a new game state, which shows what is still missing.
    cls.downloadRestart = true;
    // Block 0 must be the one expected, or ReadFileSize would not take over the announced size.
    clc.downloadBlock = 0;
    clc.downloadCount = 0;
    Cvar_Set("cl_downloadName", download.remoteName);
    Cvar_Set("cl_downloadSize", "0");
    Cvar_Set("cl_downloadTime", std::to_string(cls.realTime));
    CL_ShowDownloadCount(0);

    CL_AddReliableCommand("download " + Cmd_QuoteString(download.remoteName));
}

// The file must already be closed: FinishBlockDownload does that for blocks, and FileDownload's
// EndOfBody for HTTP.
std::error_code CL_InstallDownload()
{
    const missingPak_t& pak = clc.currentDownload.pak;
    // The verification takes a full host path, while the move and the deletion take paths relative
    // to the home path.
    const std::string hostPath = FS::Path::Build(FS::homePath, cls.downloadTempName);

    std::error_code err;
    FS::PakPath::VerifyZipPak({pak.name, pak.version, pak.checksum, FS::pakType_t::PAK_ZIP, hostPath}, err);
    // Only a verified file gets its final name. A failed move shares the error path, so the
    // temporary file is discarded then too.
    if (!err) {
        FS::HomePath::MoveFile(clc.currentDownload.localPath, cls.downloadTempName, err);
    }
    if (err) {
        CL_DiscardDownloadFile();
    } else {
        ForgetCurrentNames();
    }
    return err;
}

void CL_DiscardDownloadFile()
{
    // Zeroing the handle keeps a second call from closing the same file twice. Closing comes
    // before deletion, as some systems refuse to delete an open file.
    FS_FCloseFile(std::exchange(clc.downloadFile, 0));
    if (!cls.downloadTempName.empty()) {
        std::error_code ignored;
        // The error is ignored because the file may not have been created yet, as when a redirect
        // arrives before any block.
        FS::HomePath::DeleteFile(cls.downloadTempName, ignored);
    }
}

void CL_AbandonDownloads()
{
    // The order matters: the HTTP transfer lets go of its file first, then the file is deleted by
    // its temporary name, and only then is that name forgotten.
    DL_Shutdown();
    CL_DiscardDownloadFile();

    downloadLogger.Debug("Clearing the download info");
    ForgetCurrentNames();
    cls.downloadRestart = false;
    // badChecksumList is not cleared with the rest, so a package that HTTP delivered corrupt is
    // still refused a redirect when it is requested again.
    clc.downloadList.clear();
    clc.wwwDownload = false;
    clc.wwwDownloadAborting = false;
}
