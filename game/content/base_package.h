// The generated files of the base package.
#pragma once

#include "content/files.h"

namespace Content {

// `fontPath` names an outline font of fixed width, from which the console's character grid is drawn.
Files BasePackageFiles(const std::string& fontPath);

} // namespace Content
