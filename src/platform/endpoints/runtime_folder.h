// The per-user runtime folder that holds the lock file and the window endpoints:
// $XDG_RUNTIME_DIR/qintar, else /tmp/qintar-<uid>, mode 0700 and ours alone.
#pragma once

#include <optional>
#include <string>

namespace qintar {

// The folder's path from the environment (nothing is created).
std::string RuntimeFolderPath();

// Creates `path` with mode 0700 when missing. Refuses (false, with the reason)
// a path that is not a real folder, belongs to another user or is open to others.
bool EnsurePrivateFolder(const std::string& path, std::string* reason = nullptr);

// The runtime folder, created and checked; nullopt when it is refused.
std::optional<std::string> OpenRuntimeFolder(std::string* reason = nullptr);

}  // namespace qintar
