// Makes a test into a fuzz target, so that it can use the ordinary fixtures.
//
//     TEST(Fuzz, Catalogue)
//     {
//         Fuzz::Run({validFile}, [](std::string_view input) { ReadPoFile(input); });
//     }
//
// An input may be refused or cause a drop. A crash, a hang, a fatal error or a sanitizer's report is a finding.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Fuzz {

using Inputs = std::vector<std::string>;
using Target = std::function<void(std::string_view input)>;

// Gives the target the seeds and every file in cases/<name of the test>/. With HALVANE_FUZZ_CORPUS set, it puts them
// into that directory instead and becomes libFuzzer, with the options in HALVANE_FUZZ_OPTIONS.
void Run(Inputs seeds, const Target& target);

// An input may be a conversation: messages with a separator between them, which survives most mutations.
std::string Join(const Inputs& messages);
Inputs Split(std::string_view input);

// The bytes as a peer writes them into a message. Mutating them before the coding keeps the fields after a change
// intact.
std::string HuffmanCoded(std::string_view plain);

template <typename... Values>
std::string BytesOf(const Values&... values)
{
    return (std::string(reinterpret_cast<const char*>(&values), sizeof(values)) + ...);
}

// A text with its terminator.
inline std::string Terminated(std::string text)
{
    return text + '\0';
}

// By its path in the repository.
std::string SourceFile(const std::string& path);

} // namespace Fuzz
