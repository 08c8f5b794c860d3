// The programs running now, as the system lists them: how many sessions of a program the user
// already has open before another is started.
#pragma once

#include <filesystem>
#include <string_view>

namespace vsq::platform {

// The running processes whose program name is `name` (letter case ignored; the kernel keeps the
// first 15 characters of a name, so longer names are compared on those). `processRoot` is
// /proc, replaceable for tests.
int countRunningProcesses(std::string_view name,
                          const std::filesystem::path& processRoot = "/proc");

} // namespace vsq::platform
