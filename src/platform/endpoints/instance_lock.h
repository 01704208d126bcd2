// The second-copy test: an exclusive lock on a file in the runtime folder, held
// while the process lives and released by the system when it ends, even after a crash.
#pragma once

#include <string>

namespace qintar {

inline constexpr const char* kInstanceLockName = "qintar.lock";

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock in `folder`; false when another process holds it, or when
    // the lock file cannot be used (then Failure() says why).
    bool TryLock(const std::string& folder);
    bool Held() const { return fd_ >= 0; }
    // Why the last TryLock could not use the lock file (not a plain file, not
    // openable); empty when it failed only because another process holds it.
    const std::string& Failure() const { return failure_; }

private:
    int fd_ = -1;
    std::string failure_;
};

}  // namespace qintar
