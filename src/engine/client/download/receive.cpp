// Receiving the requested package: in blocks inside server messages, or from the web server that they redirect to.
#include "client/connection/reliable.h"
#include "client/connection/send.h"
#include "client/download/download.h"
#include "client/download/http.h"
#include "client/download/progress.h"
#include "client/download/queue.h"
#include "client/state.h"
#include "core/byte_reader.h"
#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "filesystem/error.h"
#include "filesystem/free_space.h"

#include <utility>

namespace {

// The server sends the last block again until it hears of its arrival.
constexpr int END_OF_FILE_PACKETS = 2;

struct Redirect {
    std::string url;
    // Bounds the file, as the size in block 0 does. Only the redirect to a fallback address, which names no base URL
    // and so is refused anyway, has 0 for an unknown size.
    int32_t size;
    int32_t prefixLength; // of the web server's base URL
};

Redirect ReadRedirect(msg_t& msg)
{
    return {MSG_ReadString(msg), MSG_ReadLong(msg), MSG_ReadLong(msg)};
}

// Empty at the end of the file. Valid until the next call.
Util::ByteSpan ReadChunk(msg_t& msg)
{
    static uint8_t data[MAX_MSGLEN];
    const int size = static_cast<uint16_t>(MSG_ReadShort(msg));
    if (size > MAX_MSGLEN) {
        Sys::Drop("CL_ParseDownload: Invalid size %d for download chunk.", size);
    }
    MSG_ReadData(msg, data, size);
    return {data, static_cast<size_t>(size)};
}

void SkipUnrequested(msg_t& msg)
{
    Log::Notice("Server sending download, but no download was requested\n");
    const int block = MSG_ReadShort(msg);
    if (block == DOWNLOAD_BLOCK_REDIRECT) {
        ReadRedirect(msg);
    } else if (block == 0 && MSG_ReadLong(msg) < 0) {
        MSG_ReadString(msg);
    } else {
        ReadChunk(msg);
    }
    CL_AddReliableCommand("stopdl");
}

// Only the low 16 bits travel; they stand for the nearest number that has them.
int32_t ReadBlockNumber(msg_t& msg)
{
    return clc.downloadBlock + static_cast<int16_t>(MSG_ReadShort(msg) - clc.downloadBlock);
}

void SetDownloadSize(int32_t size)
{
    clc.downloadSize = size;
    Cvar_Set("cl_downloadSize", std::to_string(size));
}

// A negative size announces the server's refusal. A repeated block 0 carries the size again, but only the first one
// bounds the file, so that a server cannot raise the bound while the file grows.
void ReadFileSize(msg_t& msg, int32_t block)
{
    const int32_t size = MSG_ReadLong(msg);
    if (size < 0) {
        Sys::Drop(MSG_ReadString(msg));
    }
    if (block == clc.downloadBlock) {
        SetDownloadSize(size);
        downloadLogger.Debug("Starting new direct download of size %i for '%s'", size, cls.downloadTempName);
    }
}

[[noreturn]] void FailBlockDownload(std::error_code reason)
{
    CL_DiscardDownloadFile();
    Sys::Drop("Download of %s failed: %s", clc.currentDownload.remoteName, reason.message());
}

void FinishBlockDownload()
{
    downloadLogger.Debug("Received EOF, closing '%s'", cls.downloadTempName);
    if (FS_FCloseFile(std::exchange(clc.downloadFile, 0)) != 0) {
        FailBlockDownload(FS::filesystem_error::io_error);
    }
    if (const std::error_code err = CL_InstallDownload()) {
        FailBlockDownload(err);
    }
    CL_WritePackets(END_OF_FILE_PACKETS);
    CL_NextDownload();
}

// The announced size bounds the file, so a package that would take the disk into its reserve is not begun. Unlike a
// file that cannot be created, after which the next package is asked for and the server sends this one again, it
// fails the download. Its file claims a stream's first piece as it opens.
void CheckRoom()
{
    const uint64_t size = std::max<uint64_t>(clc.downloadSize, FS::FreeSpace::STREAM_FIRST_PIECE);
    if (!FS::FreeSpace::HasRoomFor(FS::bulk_t::DOWNLOAD, cls.downloadTempName, size)) {
        FailBlockDownload(std::make_error_code(std::errc::no_space_on_device));
    }
}

void AcceptBlock(Util::ByteSpan chunk)
{
    if (!clc.downloadFile) {
        CheckRoom();
    }
    if (!clc.downloadFile &&
        !(clc.downloadFile = FS_FOpenTemporaryFileWrite(cls.downloadTempName, FS::bulk_t::DOWNLOAD))) {
        Log::Notice("Could not create %s\n", cls.downloadTempName);
        CL_AddReliableCommand("stopdl");
        CL_NextDownload();
        return;
    }
    const int size = static_cast<int>(chunk.size());
    if (clc.downloadCount + size > clc.downloadSize) {
        CL_DiscardDownloadFile();
        Sys::Drop("Download of %s failed: the server sent more than the %d bytes it announced",
                  clc.currentDownload.remoteName, clc.downloadSize);
    }
    if (FS_Write(chunk.data(), size, clc.downloadFile) != size) {
        FailBlockDownload(FS::filesystem_error::io_error);
    }
    CL_AddReliableCommand(Str::Format("nextdl %d", clc.downloadBlock++));
    clc.downloadCount += size;
    CL_ShowDownloadCount(clc.downloadCount);

    if (chunk.empty()) {
        FinishBlockDownload();
    }
}

// The server answers with a new game state, and serves the next request in another way.
void FailRedirect()
{
    CL_DiscardDownloadFile();
    CL_AddReliableCommand("wwwdl fail");
    clc.wwwDownloadAborting = true;
    downloadLogger.Debug("CL_WWWDownload: WWWDlAborting");
}

void FollowRedirect(const Redirect& redirect)
{
    CL_DiscardDownloadFile();
    cls.downloadName = redirect.url;
    downloadLogger.Debug("Server sent us a new WWW DL '%s', size %i, prefix len %i", redirect.url, redirect.size,
                         redirect.prefixLength);
    SetDownloadSize(redirect.size);
    clc.wwwDownload = true;
    CL_AddReliableCommand("wwwdl ack");
    cls.state = CONNSTATE_DOWNLOADING;

    if (clc.badChecksumList.contains(clc.currentDownload.remoteName)) {
        downloadLogger.Notice("refusing redirect to %s by server (bad checksum)\n", redirect.url);
        FailRedirect();
    } else if (redirect.size < 0) {
        downloadLogger.Notice("refusing redirect to %s by server (invalid size %d)", redirect.url, redirect.size);
        FailRedirect();
    } else if (!DL_BeginDownload(cls.downloadTempName, redirect.url, redirect.prefixLength, redirect.size)) {
        FailRedirect();
        downloadLogger.Notice("Failed to initialize download for '%s'\n", redirect.url);
    }
}

void FinishRedirect()
{
    const std::string& name = clc.currentDownload.remoteName;
    downloadLogger.Debug("Finished WWW download of '%s', moving it to '%s'", cls.downloadTempName,
                         clc.currentDownload.localPath);
    if (const std::error_code err = CL_InstallDownload()) {
        downloadLogger.Warn("file %s obtained through download redirect has wrong checksum\n\tthis likely means the "
                            "server configuration is broken",
                            name);
        downloadLogger.Debug("Download of %s failed: %s", name, err.message());
        clc.badChecksumList.insert(name);
        FailRedirect();
        return;
    }
    CL_AddReliableCommand("wwwdl done");
    clc.wwwDownload = false;
    CL_NextDownload();
}

} // namespace

void CL_ParseDownload(msg_t& msg)
{
    if (cls.downloadTempName.empty()) {
        SkipUnrequested(msg);
        return;
    }

    const int32_t block = ReadBlockNumber(msg);
    if (block == DOWNLOAD_BLOCK_REDIRECT) {
        const Redirect redirect = ReadRedirect(msg);
        // The server repeats a redirect until it is acknowledged.
        if (!clc.wwwDownload && !MSG_ReadPastEnd(msg)) {
            FollowRedirect(redirect);
        }
        return;
    }

    if (block == 0) {
        ReadFileSize(msg, block);
    }
    const Util::ByteSpan chunk = ReadChunk(msg);
    downloadLogger.Debug("Received block of size %i", chunk.size());
    if (block != clc.downloadBlock) {
        downloadLogger.Debug("CL_ParseDownload: Expected block %i, got %i", clc.downloadBlock, block);
    } else if (!clc.wwwDownload && !MSG_ReadPastEnd(msg)) {
        // During a redirect the file belongs to the HTTP transfer, which would go on writing after its verification.
        AcceptBlock(chunk);
    }
}

void CL_WWWDownload()
{
    if (clc.wwwDownloadAborting) {
        return;
    }
    switch (DL_DownloadLoop()) {
    case dlStatus_t::DL_CONTINUE:
        break;
    case dlStatus_t::DL_DONE:
        FinishRedirect();
        break;
    case dlStatus_t::DL_FAILED:
        Log::Notice("Download failure while getting '%s'\n", cls.downloadName);
        FailRedirect();
        break;
    }
}
