/*
 * Finds the per-user runtime folder and makes sure it exists as a folder owned by the current user
 * and closed to everyone else.
 */
#include "platform/endpoints/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qintar {

std::string RuntimeFolderPath() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // The XDG value is used only when it is an absolute path; otherwise uid 1000, for example,
    // gets /tmp/qintar-1000.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/qintar";
    return "/tmp/qintar-" + std::to_string(getuid());
}

bool EnsurePrivateFolder(const std::string& path, std::string* reason) {
    auto refuse = [&](const std::string& why) {
        if (reason != nullptr) *reason = path + ": " + why;
        return false;
    };
    // A path that already exists passes here and is judged below; the umask can only narrow
    // mkdir's mode.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return refuse(std::strerror(errno));
    struct stat st {};
    // lstat does not follow links, so a symbolic link at the path is refused as not a folder.
    if (lstat(path.c_str(), &st) != 0) return refuse(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return refuse("not a folder");
    if (st.st_uid != getuid()) return refuse("owned by another user");
    // Any group or other permission bit refuses the folder; mode 0750, for example, fails.
    if ((st.st_mode & 077) != 0) return refuse("open to other users");
    return true;
}

std::optional<std::string> OpenRuntimeFolder(std::string* reason) {
    std::string path = RuntimeFolderPath();
    if (!EnsurePrivateFolder(path, reason)) return std::nullopt;
    return path;
}

}  // namespace qintar
