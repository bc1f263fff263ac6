// File handles and the whole-file operations.

#include "filesystem/file_system_test.h"
#include "filesystem/handles.h"
#include "support/drop.h"
#include "support/fake_disk.h"

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Support::DropMessage;
using enum fsMode_t;
using enum fsOrigin_t;

// Exercises the engine's file handles against a scratch home directory and loaded packages, from
// opening and seeking to failed writes and whole-file calls. A test opens into the shared handle,
// writes or reads through it, closes it, and then looks at the disk directly through home, so the
// result is not judged by the code under test. Closing is a step of its own: it reports earlier
// write errors and puts a temporary file in place of its target.
class Handles : public FileSystemTest {
protected:
    // Lets a test end with handles still open. Only those the engine owns are closed, so a test
    // that gives a handle to another owner has to close it itself.
    ~Handles() override { FS_CloseAllForOwner(FS_OWNER_ENGINE); }

    // The text is cut to the count FS_Read returns, so a read that meets the end of the file gives
    // a shorter string, and one at the end gives "". The length must not be negative.
    static std::string ReadFrom(fileHandle_t handle, int length)
    {
        std::string text(length, '\0');
        text.resize(FS_Read(text.data(), length, handle));
        return text;
    }

    // Zero means no handle; a failed open is expected to put it back to zero.
    fileHandle_t handle = 0;
};

TEST_F(Handles, AreLimitedAndChecked)
{
    fs.LoadPak("p", {{"f", "x"}});
    // Counts from 1 because handle 0 is not given out. The loop takes MAX_FILE_HANDLES - 1
    // handles, so the next open finds none free.
    for (int i = 1; i < MAX_FILE_HANDLES; i++) {
        FS_FOpenFileRead("f", &handle);
    }
    EXPECT_EQ(DropMessage([] { FS_FOpenFileWrite("g"); }), "FS_AllocHandle: none free");
    // Handle 1 came from the first open above, so it is a file in a package, which cannot be
    // written.
    EXPECT_EQ(DropMessage([] { FS_Write("x", 1, 1); }), "FS_CheckHandle: writing to file in pak");
    EXPECT_EQ(DropMessage([] { FS_Read(nullptr, -1, 1); }), "FS_Read: invalid length");
    EXPECT_EQ(DropMessage([] { FS_Seek(1, 0, fsOrigin_t{3}); }), "Bad origin in FS_Seek");
    // Handle 0 is inside the table but not open, whereas -1 and 64 lie outside it, hence the two
    // messages.
    EXPECT_EQ(DropMessage([] { FS_FTell(0); }), "FS_CheckHandle: closed handle");
    EXPECT_EQ(DropMessage([] { FS_FTell(-1); }), "FS_CheckHandle: invalid handle");
    EXPECT_EQ(DropMessage([] { FS_FTell(64); }), "FS_CheckHandle: invalid handle");

    // Only handle 5 goes to owner 2, so closing that owner's files frees one slot. The next open
    // must therefore return 5, and the slot must not remember its former owner.
    FS_SetOwner(5, 2);
    FS_CloseAllForOwner(2);
    EXPECT_EQ(FS_FOpenFileWrite("g"), 5);
    EXPECT_EQ(FS_GetOwner(5), FS_OWNER_ENGINE);
}

TEST_F(Handles, ReadAndSeekInPackagesFirstAndThenAtHome)
{
    fs.LoadPak("p", {{"both", "0123456789"}});
    // The copy at home has 4 bytes against 10 in the package, so the length of 10 below shows
    // which one was opened.
    home.Write("both", "home");
    home.Write("home", "0123456789");
    for (const char* path : {"both", "home"}) {
        ASSERT_EQ(FS_FOpenFileRead(path, &handle), 10);
        FS_Seek(handle, 10, FS_SEEK_END);
        EXPECT_EQ(ReadFrom(handle, 1), "");
        // Four before the end of ten bytes is position 6; the read asks for 10 bytes and gets the
        // 4 that remain.
        FS_Seek(handle, -4, FS_SEEK_END);
        EXPECT_EQ(ReadFrom(handle, 10), "6789");
        FS_Seek(handle, 1, FS_SEEK_SET);
        // Moves from 1 to 3. The previous read ran into the end of the file, which must not spoil
        // later seeks.
        FS_Seek(handle, 2, FS_SEEK_CUR);
        EXPECT_EQ(FS_FTell(handle), 3);
    }
    // The handle still holds the number from the loop, so a zero afterwards shows that the failed
    // open reset it.
    EXPECT_EQ(FS_FOpenFileRead("absent", &handle), -1);
    EXPECT_EQ(handle, 0);

    // Extends the file without writing its content. The open then fails with the same -1 as for an
    // absent file, and only the log tells the two apart.
    ASSERT_EQ(truncate(home.Path("home").c_str(), 1000000001), 0);
    EXPECT_EQ(FS_FOpenFileRead("home", &handle), -1);
    EXPECT_TRUE(log.Contains("size 1000000001 is too large"));
}

TEST_F(Handles, ATemporaryFileReplacesItsTargetOnlyWhenComplete)
{
    home.Write("c/x.cfg", "old");
    handle = FS_FOpenFileWrite_internal("c/x.cfg", true);
    {
        // The limit holds only inside this block. It is gone before the close, so the close can
        // fail only because the handle remembered the failed write.
        const FileSizeLimit limit(10);
        EXPECT_EQ(FS_Write(std::string(100000, 'x').data(), 100000, handle), 0);
    }
    EXPECT_EQ(FS_FCloseFile(handle), -1);
    EXPECT_EQ(home.Read("c/x.cfg"), "old");
    EXPECT_FALSE(home.Exists("c/x.cfg.tmp")) << "a failed write leaves its temporary file";

    handle = FS_FOpenFileWrite_internal("c/x.cfg", true);
    // The number is padded to 5000 characters with the digit last. The output is cut at 4095
    // characters, so only spaces reach the file.
    FS_Printf(handle, "%5000d", 1);
    // Until the close, the new content exists only in the temporary file.
    EXPECT_EQ(home.Read("c/x.cfg"), "old");
    EXPECT_EQ(FS_FCloseFile(handle), 0);
    EXPECT_EQ(home.Read("c/x.cfg"), std::string(4095, ' '));
    EXPECT_FALSE(home.Exists("c/x.cfg.tmp"));
}

// Whatever a failed write or someone else left at the temporary name is replaced; a file outside that it names, through
// a link of either kind, keeps its content.
TEST_F(Handles, ATemporaryFileIsMadeAfresh)
{
    const Support::ScratchDirectory outside;
    const std::string outsideFile = outside.Path("outside");
    const std::string temporary = home.Path("c/x.cfg.tmp");
    const std::vector<std::pair<const char*, std::function<void()>>> leftovers = {
        {"symbolic link", [&] { ASSERT_EQ(symlink(outsideFile.c_str(), temporary.c_str()), 0); }},
        {"dangling link", [&] { ASSERT_EQ(symlink(outside.Path("absent").c_str(), temporary.c_str()), 0); }},
        {"hard link", [&] { ASSERT_EQ(link(outsideFile.c_str(), temporary.c_str()), 0); }},
        {"unfinished write", [&] { home.Write("c/x.cfg.tmp", "an unfinished write, longer than the new"); }},
    };
    for (const auto& [kind, leave] : leftovers) {
        SCOPED_TRACE(kind);
        // Clears what the previous row left. Removing c/x.cfg as well means that writing "old"
        // cannot go through a link into the outside file. A missing path is no error here.
        for (const std::string& path : {outside.Path("absent"), home.Path("c/x.cfg"), temporary}) {
            unlink(path.c_str());
        }
        // Both writes come before leave(): a hard link needs an existing file, and the links are
        // made in directory c, which the second write provides.
        outside.Write("outside", "kept");
        home.Write("c/x.cfg", "old");
        leave();

        handle = FS_FOpenFileWrite_internal("c/x.cfg", true);
        ASSERT_NE(handle, 0);
        FS_Printf(handle, "new");
        EXPECT_EQ(FS_FCloseFile(handle), 0);
        EXPECT_EQ(home.Read("c/x.cfg"), "new");
        EXPECT_EQ(outside.Read("outside"), "kept");
        // Opening through the dangling link would have created this file.
        EXPECT_FALSE(outside.Exists("absent"));
        struct stat status;
        // Uses lstat because stat follows links and would also report -1 for a dangling link that
        // is still there.
        EXPECT_EQ(lstat(temporary.c_str(), &status), -1);
    }

    // As any write, it makes the directories that are missing.
    handle = FS_FOpenFileWrite_internal("new/dir/y.cfg", true);
    FS_Printf(handle, "y");
    EXPECT_EQ(FS_FCloseFile(handle), 0);
    EXPECT_EQ(home.Read("new/dir/y.cfg"), "y");
}

TEST_F(Handles, AFileThatLostAWriteFailsItsClose)
{
    // The write is larger than the stream's buffer, so nothing of it is left for the close to write out.
    const std::string text(100000, 'x');
    const std::vector<std::function<fileHandle_t()>> opens = {
        [] { return FS_FOpenFileWrite("direct"); },
        [] { return FS_FOpenFileWrite_internal("temporary", true); },
        [] {
            fileHandle_t appended = 0;
            FS_Game_FOpenFileByMode("appended", &appended, FS_APPEND);
            return appended;
        },
    };
    for (size_t kind = 0; kind < opens.size(); kind++) {
        handle = opens[kind]();
        ASSERT_NE(handle, 0) << kind;
        {
            const FileSizeLimit limit(10);
            EXPECT_EQ(FS_Write(text.data(), std::ssize(text), handle), 0) << kind;
        }
        EXPECT_EQ(FS_FCloseFile(handle), -1) << kind;

        // Opens the same file again without the limit: the earlier error must not stick to the
        // reused handle.
        handle = opens[kind]();
        FS_Printf(handle, "fits");
        EXPECT_EQ(FS_FCloseFile(handle), 0) << kind;
    }
}

TEST_F(Handles, OfModulesStayInTheGameDirectory)
{
    // Lies beside the game directory, so "../secret" would reach it if the path were not refused.
    home.Write("secret", "s");
    for (const char* path : {"", "../secret", "/secret"}) {
        for (const fsMode_t mode : {FS_READ, FS_WRITE, FS_APPEND, FS_WRITE_VIA_TEMPORARY}) {
            EXPECT_EQ(FS_Game_FOpenFileByMode(path, &handle, mode), -1) << path;
        }
    }
    // A null handle is accepted for reading. The name is looked up below game/, where it does not
    // exist, so the result is 0 and not the one byte of the outer file.
    EXPECT_EQ(FS_Game_FOpenFileByMode("secret", nullptr, FS_READ), 0);

    home.Write("game/log", "a");
    EXPECT_EQ(FS_Game_FOpenFileByMode("log", nullptr, FS_WRITE), -1);
    ASSERT_EQ(FS_Game_FOpenFileByMode("log", &handle, FS_APPEND_SYNC), 0);
    EXPECT_EQ(FS_Write("b", 1, handle), 1);
    EXPECT_EQ(FS_Write("c", -1, handle), 0);
    // The handle is still open, so "b" must have reached the disk without a close. The negative
    // length added nothing.
    EXPECT_EQ(home.Read("game/log"), "ab");
    EXPECT_EQ(DropMessage([&] { FS_Game_FOpenFileByMode("log", &handle, fsMode_t{4}); }),
              "FS_Game_FOpenFileByMode: bad mode 4");
}

// What a module writes is bulk data; the player's settings are not, and they fit in the reserve.
TEST_F(Handles, OfModulesWriteNothingIntoTheReserve)
{
    using FS::FreeSpace::RESERVE_BYTES;
    using FS::FreeSpace::STREAM_PIECE;
    Support::FakeDisk disk;
    home.Write("game/kept", "old");
    const std::string piece(STREAM_PIECE, 'x');
    // Leaves room for exactly one piece above the reserve, so the first write fits and even four
    // bytes more are refused.
    disk.SetFree(RESERVE_BYTES + STREAM_PIECE);
    ASSERT_EQ(FS_Game_FOpenFileByMode("kept", &handle, FS_WRITE_VIA_TEMPORARY), 0);
    EXPECT_EQ(FS_Write(piece.data(), std::ssize(piece), handle), std::ssize(piece));
    EXPECT_EQ(FS_Write("more", 4, handle), 0);
    EXPECT_EQ(FS_FCloseFile(handle), -1);
    EXPECT_EQ(home.Read("game/kept"), "old");
    EXPECT_FALSE(home.Exists("game/kept.tmp"));

    for (const fsMode_t mode : {FS_WRITE, FS_APPEND, FS_APPEND_SYNC, FS_WRITE_VIA_TEMPORARY}) {
        // With the space used up, the refusal comes at the open, before a file is created.
        EXPECT_EQ(FS_Game_FOpenFileByMode("new", &handle, mode), -1);
        EXPECT_EQ(handle, 0);
    }
    EXPECT_FALSE(home.Exists("game/new"));
    // Equal first and last positions mean the warning does not repeat. They are also equal when it
    // is absent, so the next check is needed too.
    EXPECT_EQ(log.Text().find("Not writing"), log.Text().rfind("Not writing")) << log.Text();
    EXPECT_TRUE(log.Contains("Not writing the module's file 'game/kept'")) << log.Text();

    // The engine's own write of the same size goes through where the module's did not.
    handle = FS_FOpenFileWrite_internal("config/autogen.cfg", true);
    EXPECT_EQ(FS_Write(piece.data(), std::ssize(piece), handle), std::ssize(piece));
    EXPECT_EQ(FS_FCloseFile(handle), 0);
    EXPECT_EQ(home.Read("config/autogen.cfg"), piece);
}

TEST_F(Handles, WholeFilesAndDirectories)
{
    fs.LoadPak("p", {{"d/a.cfg", ""}, {"d/b.CFG", ""}});
    EXPECT_TRUE(FS_WriteFile("d/sub/x", "text", 4));
    EXPECT_FALSE(FS_WriteFile("d/sub/x", "text", -1));
    // Leaves d/sub empty but present, so the directory listing below still finds it.
    EXPECT_TRUE(FS_Rename("d/sub/x", "d/c.cfg"));

    void* buffer;
    ASSERT_EQ(FS_ReadFile("d/c.cfg", &buffer), 4);
    // Comparing as a C string relies on FS_ReadFile putting a zero after the 4 bytes.
    EXPECT_STREQ(static_cast<char*>(buffer), "text");
    FS_FreeFile(buffer);
    EXPECT_EQ(FS_ReadFile("d/sub/x", &buffer), -1);
    EXPECT_EQ(buffer, nullptr);

    const auto list = [](const char* extension) {
        int count;
        char** names = FS_ListFiles("d", extension, &count);
        // Copies the names before the list is freed.
        std::vector<std::string> result(names, names + count);
        FS_FreeFileList(names);
        return result;
    };
    // Joins the package's files with those at home. The extension is case-sensitive, which leaves
    // out b.CFG.
    EXPECT_THAT(list(".cfg"), testing::ElementsAre("a.cfg", "c.cfg"));
    EXPECT_THAT(list("/"), testing::ElementsAre("sub"));
    // Without an extension the three files are listed, but not the directory sub.
    EXPECT_EQ(list(nullptr).size(), 3u);
}

} // namespace
