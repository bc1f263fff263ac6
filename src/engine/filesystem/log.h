// The file system's logger.

#pragma once

#include "core/log/log.h"

extern Log::Logger fsLogs;
