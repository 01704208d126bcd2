/*
 * Takes and holds an exclusive advisory lock on the lock file in a folder; the descriptor stays
 * open while the object lives, and closing it frees the lock.
 */
#include "platform/endpoints/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qintar {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

bool InstanceLock::TryLock(const std::string& folder) {
    // Holding the lock already counts as success at once.
    if (fd_ >= 0) return true;
    const std::string path = folder + "/" + kInstanceLockName;
    failure_.clear();
    // O_NOFOLLOW refuses a symbolic link with ELOOP, and O_NONBLOCK keeps open from waiting on a
    // special file; fstat then refuses anything but a regular file.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        failure_ =
            path + (errno == ELOOP ? ": a symbolic link, not a plain file" : ": " + std::string(strerror(errno)));
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure_ = path + ": not a plain file";
        close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another process holds the lock, so failure_ stays empty, as Failure()
        // promises.
        if (errno != EWOULDBLOCK) failure_ = path + ": " + std::string(strerror(errno));
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace qintar
