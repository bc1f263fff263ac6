// Package downloads. Over the channel a window of blocks is in flight, and each acknowledgement moves it on.
#include "server/clients/download.h"

#include "core/text/strings.h"
#include "filesystem/available_paks.h"
#include "filesystem/raw_path.h"
#include "server/clients/slots.h"
#include "server/cvars.h"
#include "server/snapshot/messages.h"
#include "server/state.h"

#include <algorithm>
#include <limits>

namespace {

// Serves the package named in client.downloadName, which SV_BeginDownload_f sets and
// SV_WriteDownloadToClient acts on whenever a message is written. While no file is open,
// AnswerRequest refuses, redirects to HTTP, or opens the file for a transfer over the channel.
// From then on FillWindow reads blocks ahead, WriteDueBlocks sends them, and SV_NextDownload_f
// moves the window as the client acknowledges them. On the HTTP path the client's "wwwdl" reports
// drive the flags instead, and a failure there leads to a new game state and a new request.
constexpr size_t MAX_NAME_LENGTH = 255; // also of a redirect's address
constexpr int RESEND_MSEC = 1000;
// Takes the place of the file size in block 0, where a real file has zero or more.
constexpr int32_t SIZE_OF_REFUSAL = -1;

// The bits of client_t::downloadNotices.
constexpr int32_t NOTICE_REDIRECT = 0x1;
constexpr int32_t NOTICE_BEGIN = 0x2;

// The package that a request names.
struct RequestedPak {
    std::string fileName; // without a checksum; empty when the request is no package name
    FS::File file;        // open unless the package is missing or `error` is set
    int32_t size = 0;
    std::string error;
};

// Three results have no open file: an unreadable name leaves fileName empty, a missing package has
// only its fileName, and a failure also sets `error`.
RequestedPak OpenRequestedPak(std::string_view request)
{
    RequestedPak result;
    std::string name;
    std::string version;
    std::optional<uint32_t> checksum;
    if (!FS::ParsePakName(request, name, version, checksum)) {
        return result;
    }
    // Set before the lookup, so that a fallback redirect can name a package that this server
    // lacks.
    result.fileName = FS::MakePakName(name, version);
    // A request with a checksum is matched on the checksum too; without one, name and version
    // decide.
    const FS::PakInfo* pak = checksum ? FS::FindPak(name, version, *checksum) : FS::FindPak(name, version);
    if (!pak) {
        return result;
    }
    try {
        FS::File file = FS::RawPath::OpenRead(pak->path);
        const int64_t size = file.Length();
        // The size is held and sent as 32 bits, so 2147483647 bytes still pass and one more is an
        // error.
        if (size > std::numeric_limits<int32_t>::max()) {
            result.error =
                Str::Format("Pak file '%s' size '%d' is larger than max client download size", pak->path, size);
        } else {
            result.file = std::move(file);
            result.size = static_cast<int32_t>(size);
        }
    } catch (const std::system_error& error) {
        result.error = error.what();
    }
    return result;
}

// Clears the bit and tells whether it was set. With both bits set (0x3), taking NOTICE_BEGIN gives
// true and leaves 0x1, and taking it again gives false. AnswerRequest can run for many messages
// about one request, and this keeps its log lines to one each.
bool TakeNotice(client_t& client, int32_t notice)
{
    return std::exchange(client.downloadNotices, client.downloadNotices & ~notice) & notice;
}

// Written as block 0 with a negative size and a text. Closing the download also clears the name,
// so the next message does not answer the same request again.
void Refuse(client_t& client, msg_t& msg, std::string_view explanation)
{
    MSG_WriteByte(msg, svc_download);
    MSG_WriteShort(msg, 0);
    MSG_WriteLong(msg, SIZE_OF_REFUSAL);
    MSG_WriteString(msg, explanation);
    SV_CloseDownload(client);
}

void LogFailure(const client_t& client, std::string_view error)
{
    Log::Notice("clientDownload: %d : \"%s\" file download failed - %s\n", SV_ClientNumber(client), client.downloadName,
                error);
}

// `nameOffset` is where the file name starts in the address.
void Redirect(client_t& client, msg_t& msg, std::string_view base, std::string_view fileName, int32_t size,
              size_t nameOffset)
{
    // SV_WWWDownload_f drops a client that reports on HTTP while this is unset.
    client.httpRedirected = true;
    client.redirectAddress = Str::Format("%s/%s", base, fileName).substr(0, MAX_NAME_LENGTH);
    MSG_WriteByte(msg, svc_download);
    MSG_WriteShort(msg, DOWNLOAD_BLOCK_REDIRECT);
    MSG_WriteString(msg, client.redirectAddress);
    MSG_WriteLong(msg, size);
    MSG_WriteLong(msg, static_cast<int32_t>(nameOffset));
}

// False means that nothing was written and the caller should use the channel.
bool TryRedirect(client_t& client, msg_t& msg, const RequestedPak& pak)
{
    if (!pak.error.empty()) {
        Log::Warn("Client '%s': couldn't extract file size for %s - %s", client.name, client.downloadName, pak.error);
    }
    // Set by a failure report. It outlives SV_CloseDownload, because the client's new request
    // passes through there before this point is reached.
    if (std::exchange(client.httpFallbackDue, false)) {
        if (sv_wwwFallbackURL->string.empty()) {
            Log::Warn("Client '%s': falling back to regular downloading for failed file %s", client.name,
                      client.downloadName);
            return false;
        }
        Log::Notice("clientDownload: sending client '%s' to fallback URL '%s'\n", client.name,
                    sv_wwwFallbackURL->string);
        Redirect(client, msg, sv_wwwFallbackURL->string, pak.fileName, 0, 0);
        return true;
    }
    if (!pak.file) {
        Log::Warn("Client '%s': couldn't extract file size for %s", client.name, client.downloadName);
        return false;
    }
    // The name begins after the base and one slash, so a base of 20 characters gives offset 21.
    Redirect(client, msg, sv_wwwBaseURL->string, pak.fileName, pak.size, sv_wwwBaseURL->string.size() + 1);
    if (TakeNotice(client, NOTICE_REDIRECT)) {
        Log::Notice("Redirecting client '%s' to %s\n", client.name, client.redirectAddress);
    }
    return true;
}

void BeginTransfer(client_t& client, msg_t& msg, RequestedPak pak)
{
    // From here on the file goes over the channel, and reports on HTTP count as unexpected.
    client.httpRedirected = false;
    if (!pak.file) {
        if (!pak.error.empty()) {
            LogFailure(client, pak.error);
        }
        Log::Notice("clientDownload: %d : \"%s\" file not found on server\n", SV_ClientNumber(client),
                    client.downloadName);
        Refuse(client, msg, Str::Format("File \"%s\" not found on server for autodownloading.\n", client.downloadName));
        return;
    }
    // Every counter has to start at zero, and SV_CloseDownload has kept the acknowledged block of
    // the previous download.
    client.download = {};
    client.download.file = std::move(pak.file);
    client.download.downloadSize = pak.size;
    if (sv_dl_maxRate->integer < client.rate) {
        Log::Notice("'%s' downloading at sv_dl_maxrate (%d)\n", client.name, sv_dl_maxRate->integer);
    } else {
        Log::Notice("'%s' downloading at rate %d\n", client.name, client.rate);
    }
}

// Runs for each message as long as the request has neither an open file nor a confirmed redirect,
// so an unanswered redirect is sent again.
void AnswerRequest(client_t& client, msg_t& msg)
{
    if (TakeNotice(client, NOTICE_BEGIN)) {
        Log::Notice("clientDownload: %d : beginning \"%s\"\n", SV_ClientNumber(client), client.downloadName);
    }
    if (!sv_allowDownload->integer) {
        Log::Notice("clientDownload: %d : \"%s\" download disabled\n", SV_ClientNumber(client), client.downloadName);
        Refuse(client, msg,
               Str::Format("Could not download \"%s\" because autodownloading is disabled on the server.\n\n"
                           "You will need to get this file elsewhere before you can connect to this server.\n",
                           client.downloadName));
        return;
    }
    RequestedPak pak = OpenRequestedPak(client.downloadName);
    if (!sv_wwwDownload->integer || !TryRedirect(client, msg, pak)) {
        // The file is moved only now, since TryRedirect needs it to tell whether the package could
        // be opened.
        BeginTransfer(client, msg, std::move(pak));
    }
}

// Returns why the file could not be read, or the empty text.
std::string FillWindow(channelDownload_t& download)
{
    // Reads ahead until DOWNLOAD_WINDOW blocks are unacknowledged or the end is queued.
    while (!download.downloadEndQueued && download.downloadReadBlock - download.downloadAckBlock < DOWNLOAD_WINDOW) {
        // An empty block marks the end. A file of two and a half blocks yields two full ones, a
        // half one and an empty one; a file of exactly two yields two full ones and an empty one.
        const int32_t size = std::min(DOWNLOAD_BLOCK_SIZE, download.downloadSize - download.downloadCount);
        std::vector<uint8_t>& block = download.Block(download.downloadReadBlock++);
        block.resize(size);
        std::error_code error;
        if (size == 0) {
            download.downloadEndQueued = true;
        } else if (download.file.Read(block.data(), block.size(), error) != block.size()) {
            return error ? error.message() : "the file has shrunk";
        }
        download.downloadCount += size;
    }
    return "";
}

int64_t BlocksPerMessage(const client_t& client)
{
    const int64_t rate = std::min(client.rate, sv_dl_maxRate->integer);
    // The bytes that the rate allows in one snapshot interval, in whole blocks plus one: a rate of
    // 20000 and 50 ms allow 1000 bytes. The lower bound of 1 keeps the download moving even if
    // sv_dl_maxRate is negative.
    return std::max<int64_t>((rate * client.snapshotInterval / 1000 + DOWNLOAD_BLOCK_SIZE) / DOWNLOAD_BLOCK_SIZE, 1);
}

// Block 0 alone carries the size of the whole file, between its number and its length.
void WriteBlock(channelDownload_t& download, msg_t& msg, int32_t number)
{
    const std::vector<uint8_t>& block = download.Block(number);
    MSG_WriteByte(msg, svc_download);
    MSG_WriteShort(msg, static_cast<int16_t>(number));
    if (number == 0) {
        MSG_WriteLong(msg, download.downloadSize);
    }
    MSG_WriteShort(msg, static_cast<int>(block.size()));
    MSG_WriteData(msg, block.data(), static_cast<int>(block.size()));
}

void WriteDueBlocks(client_t& client, msg_t& msg)
{
    channelDownload_t& download = client.download;
    for (int64_t left = BlocksPerMessage(client); left > 0; left--) {
        // All that was read has been sent. If the last send was at time 5000, nothing happens up
        // to 6000, and from 6001 on the blocks go out again, beginning with the oldest
        // unacknowledged one.
        if (download.downloadSendBlock == download.downloadReadBlock) {
            if (svs.time - download.downloadLastSend <= RESEND_MSEC) {
                return;
            }
            download.downloadSendBlock = download.downloadAckBlock;
        }
        WriteBlock(download, msg, download.downloadSendBlock);
        Log::Debug("clientDownload: %d: writing block %d", SV_ClientNumber(client), download.downloadSendBlock);
        download.downloadSendBlock++;
        download.downloadLastSend = svs.time;
    }
}

// httpRedirected stays set, so a later report is still judged by httpFetching: only "ack" is
// accepted until the next fetch.
void EndHttpDownload(client_t& client)
{
    client.downloadName.clear();
    client.httpFetching = false;
}

// A new game state makes the client ask again.
void RetryAfterHttpFailure(client_t& client)
{
    EndHttpDownload(client);
    client.httpFallbackDue = true;
    SV_SendClientGameState(client);
}

} // namespace

void SV_CloseDownload(client_t& client)
{
    // So that the acknowledgement of the end may come again.
    const int acknowledged = client.download.downloadAckBlock;
    client.download = {};
    // The blocks are empty now, so a repeated "nextdl" with this number is taken for the end of a
    // download and not for a broken one.
    client.download.downloadAckBlock = acknowledged;
    client.downloadName.clear();
}

void SV_BeginDownload_f(client_t& client, const Cmd::Args& args)
{
    // Gives up any file that is still open; otherwise the next message would go on sending it
    // under the new name.
    SV_CloseDownload(client);
    client.downloadName = args.Argv(1).substr(0, MAX_NAME_LENGTH);
    if (client.IsDownloading()) {
        client.downloadNotices = NOTICE_BEGIN | NOTICE_REDIRECT;
    }
}

void SV_NextDownload_f(client_t& client, const Cmd::Args& args)
{
    channelDownload_t& download = client.download;
    const std::optional<int> block = Str::ParseInt(args.Argv(1));
    if (!block) {
        return;
    }
    // Blocks are acknowledged one by one and in order; a number that skips ahead or falls back
    // ends the connection.
    if (*block != download.downloadAckBlock) {
        SV_DropClient(client, "broken download");
        return;
    }

    Log::Debug("clientDownload: %d: client acknowledge of block %d", SV_ClientNumber(client), *block);
    if (download.Block(*block).empty()) { // the end, or a download that has ended
        Log::Notice("clientDownload: %d : file \"%s\" completed\n", SV_ClientNumber(client), client.downloadName);
        SV_CloseDownload(client);
        return;
    }
    // Progress restarts the resend timer.
    download.downloadLastSend = svs.time;
    // With block 3 awaited and 8 next to send, its acknowledgement gives 4 and leaves 8. If a
    // resend has just gone back to 3, the next to send rises to 4 as well.
    download.downloadAckBlock++;
    // A late acknowledgement can overtake a resend, and the block's buffer is about to be reused.
    download.downloadSendBlock = std::max(download.downloadSendBlock, download.downloadAckBlock);
}

void SV_StopDownload_f(client_t& client, const Cmd::Args&)
{
    if (client.IsDownloading()) {
        Log::Debug("clientDownload: %d: file \"%s^*\" aborted", SV_ClientNumber(client), client.downloadName);
    }
    SV_CloseDownload(client);
}

void SV_DoneDownload_f(client_t& client, const Cmd::Args&)
{
    // A client that is already playing needs no new game state.
    if (client.state != CS_ACTIVE) {
        Log::Debug("clientDownload: %s^* Done", client.name);
        SV_SendClientGameState(client);
    }
}

void SV_WWWDownload_f(client_t& client, const Cmd::Args& args)
{
    if (args.Argc() < 2) {
        return;
    }
    const std::string& report = args.Argv(1);
    const auto is = [&](std::string_view word) { return Str::IsIEqual(report, word); };

    // Reports need a redirect first, and before "ack" has come no other word is accepted.
    if (!client.httpRedirected || (!client.httpFetching && !is("ack"))) {
        Log::Notice("SV_WWWDownload: unexpected wwwdl '%s' for client '%s'\n", report, client.name);
        SV_DropClient(client, Str::Format("SV_WWWDownload: unexpected wwwdl %s", report));
    } else if (is("ack")) {
        // While this is set, SV_WriteDownloadToClient writes nothing, which stops the repeated
        // redirect. A second "ack" is harmless and only logged.
        if (std::exchange(client.httpFetching, true)) {
            Log::Warn("dupe wwwdl ack from client '%s'", client.name);
        }
    } else if (is("done")) {
        EndHttpDownload(client);
    } else if (is("fail")) {
        RetryAfterHttpFailure(client);
    } else if (is("chkfail")) {
        Log::Warn("client '%s' reports that the redirect download for '%s' had wrong checksum.\n"
                  "\tYou should check your download redirect configuration.",
                  client.name, client.downloadName);
        RetryAfterHttpFailure(client);
    } else {
        Log::Notice("SV_WWWDownload: unknown wwwdl subcommand '%s' for client '%s'\n", report, client.name);
        SV_DropClient(client, Str::Format("SV_WWWDownload: unknown wwwdl subcommand '%s'", report));
    }
}

void SV_WriteDownloadToClient(client_t& client, msg_t& msg)
{
    if (!client.IsDownloading() || client.httpFetching) {
        return;
    }
    if (!client.download.file) {
        AnswerRequest(client, msg);
    }
    // Tested again because AnswerRequest may have refused or redirected. If it opened the file,
    // the first blocks go into this same message.
    if (!client.download.file) {
        return;
    }
    if (const std::string error = FillWindow(client.download); !error.empty()) {
        LogFailure(client, error);
        Refuse(client, msg, Str::Format("File \"%s\" could not be read on the server.\n", client.downloadName));
        return;
    }
    WriteDueBlocks(client, msg);
}
