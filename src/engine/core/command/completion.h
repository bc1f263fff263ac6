// Candidates for tab completion.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Cmd {

// (candidate, description)
using CompletionItem = std::pair<std::string, std::string>;
using CompletionResult = std::vector<CompletionItem>;

// Appends the items of `list` that begin with `prefix`, ignoring case.
void AddToCompletion(CompletionResult& candidates, std::string_view prefix, std::initializer_list<CompletionItem> list);

} // namespace Cmd
