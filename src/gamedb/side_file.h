// Files set aside beside the save game instead of being deleted: damaged copies of a partition,
// the unreadable rest of the log, log entries that a replay could not apply. Each gets the first
// free name STEM_N.dat (N from 1), so that nothing set aside earlier is ever overwritten.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/platform/file_system.h"

namespace varnok::gamedb {

std::filesystem::path FreeSideFile(const engine::FileSystem& files,
                                   const std::filesystem::path& directory, std::string_view stem);

}  // namespace varnok::gamedb
