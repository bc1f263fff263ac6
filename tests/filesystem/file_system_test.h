// The fixture of the file-system tests.

#pragma once

#include "core/command/command.h"
#include "core/cvar/legacy_cvar.h"
#include "filesystem/pak_path.h"
#include "support/log_capture.h"
#include "support/scratch_file_system.h"

#include <csignal>
#include <gmock/gmock.h>
#include <sys/resource.h>

class FileSystemTest : public testing::Test {
protected:
    ~FileSystemTest() override
    {
        const Cmd::EngineWorkScope engine; // some are the player's only
        for (const std::string& name : changedCvars) {
            Cvar_Reset(name);
        }
    }

    // Until the end of the test.
    void Set(const std::string& cvar, std::string_view value)
    {
        changedCvars.push_back(cvar);
        const Cmd::EngineWorkScope engine;
        Cvar_Set(cvar, value);
    }

    // The content of a file of the packages, or the error's text in brackets.
    std::string Read(std::string_view path)
    {
        const std::string content = FS::PakPath::ReadFile(path, err);
        return err ? "[" + err.message() + "]" + content : content;
    }

    template <typename Range>
    static std::vector<std::string> Names(Range range)
    {
        std::vector<std::string> names;
        for (const std::string& name : range) {
            names.push_back(name);
        }
        return names;
    }

    static std::vector<std::string> Candidates(const Cmd::CompletionResult& completions)
    {
        std::vector<std::string> candidates;
        for (const auto& completion : completions) {
            candidates.push_back(completion.first);
        }
        return candidates;
    }

    Support::LogCapture log;
    Support::ScratchFileSystem fs;
    const Support::ScratchDirectory& home = fs.Home();
    std::error_code err;

private:
    std::vector<std::string> changedCvars;
};

// While it lives, no file grows beyond the size, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t size)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{size, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }

private:
    rlimit previous;
};
