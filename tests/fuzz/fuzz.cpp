// Replays a target's inputs, or hands the target to libFuzzer.
#include "fuzz/fuzz.h"

#include "core/text/strings.h"
#include "network/message_buffer.h"
#include "support/drop.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef HALVANE_LIBFUZZER
// Runs a target over its seeds and stored cases, either once each in a plain loop or as the start
// of a libFuzzer session. Run picks the mode by the environment, and both modes reach the target
// through Feed. libFuzzer accepts just a plain function pointer, so the target is passed to Feed
// in a file-level pointer. The other functions build seeds or split an input into messages.
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));
#endif

namespace Fuzz {
namespace {

constexpr std::string_view SEPARATOR = "\n~~\n";

// Borrowed from the caller of Run, which must set it before Feed is called and keep the target
// alive until Run returns.
const Target* currentTarget;

int Feed(const uint8_t* data, size_t size)
{
    // Of the exact size, so that the sanitizer sees a read beyond the end.
    const std::vector<char> input(data, data + size);
    const Support::LogCapture log;
    // A drop ends this input and not the test, so the next input still runs.
    Support::DropMessage([&] { (*currentTarget)({input.data(), input.size()}); });
    return 0;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

void AddCases(Inputs& inputs)
{
    const std::filesystem::path cases = HALVANE_SOURCE_DIR "/tests/fuzz/cases";
    // There is a current test only while one runs, so Run has to be called from a test's body or
    // fixture.
    const char* name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code noCases;
    // With an error code, a missing directory gives an empty range instead of an exception, so a
    // test without stored cases runs on its seeds alone.
    for (const auto& file : std::filesystem::directory_iterator(cases / name, noCases)) {
        inputs.push_back(ReadFile(file));
    }
}

void Mutate([[maybe_unused]] const Inputs& inputs, [[maybe_unused]] const std::string& corpus)
{
#ifdef HALVANE_LIBFUZZER
    // The names depend on the index alone, so another session on the same corpus overwrites its
    // seeds instead of piling up copies.
    for (size_t i = 0; i < inputs.size(); i++) {
        std::ofstream(corpus + "/seed" + std::to_string(i), std::ios::binary) << inputs[i];
    }
    const char* options = std::getenv("HALVANE_FUZZ_OPTIONS");
    std::istringstream optionWords(options ? options : "");
    std::vector<std::string> words = {"fuzz", corpus};
    words.insert(words.end(), std::istream_iterator<std::string>(optionWords), {});

    std::vector<char*> pointers;
    // The pointers lead into the strings themselves, so the loop takes references and words must
    // not change from here on.
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    int argc = static_cast<int>(pointers.size());
    // argv ends with a null pointer that argc does not count. The array's address is taken after
    // this last push_back, which may move it.
    pointers.push_back(nullptr);
    char** argv = pointers.data();
    // It ends with exit() while the fixture still runs, so static objects must not be destroyed.
    std::atexit([] { std::_Exit(EXIT_SUCCESS); });
    LLVMFuzzerRunDriver(&argc, &argv, Feed);
#else
    FAIL() << "this build has no libFuzzer; use scripts/fuzz";
#endif
}

} // namespace

void Run(Inputs seeds, const Target& target)
{
    currentTarget = &target;
    AddCases(seeds);
    if (const char* corpus = std::getenv("HALVANE_FUZZ_CORPUS")) {
        Mutate(seeds, corpus);
        return;
    }
    for (const std::string& input : seeds) {
        Feed(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
}

std::string Join(const Inputs& messages)
{
    std::string input;
    for (const std::string& message : messages) {
        input.append(message).append(SEPARATOR);
    }
    return input;
}

Inputs Split(std::string_view input)
{
    Inputs messages;
    while (!input.empty()) {
        // Without a further separator find returns npos, and the minimum makes the rest the last
        // message. "a\n~~\nb" gives "a", then drops 1 + 4 bytes and gives "b".
        const size_t length = std::min(input.find(SEPARATOR), input.size());
        // Empty messages are left out, so callers may read the first byte of each message.
        if (length > 0) {
            messages.emplace_back(input.substr(0, length));
        }
        input.remove_prefix(std::min(length + SEPARATOR.size(), input.size()));
    }
    return messages;
}

std::string HuffmanCoded(std::string_view plain)
{
    MessageBuffer msg(MAX_MSGLEN / 2);
    MSG_WriteData(msg, plain.data(), static_cast<int>(plain.size()));
    // Cut at cursize, not at the plain length, because the coding changes the number of bytes.
    return {msg.data, msg.data + msg.cursize};
}

std::string SourceFile(const std::string& path)
{
    return ReadFile(HALVANE_SOURCE_DIR "/" + path);
}

} // namespace Fuzz
