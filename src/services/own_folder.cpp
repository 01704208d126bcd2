/*
 * Creates and checks the client's folders with POSIX calls. EnsureOwnFolder walks up `depth`
 * levels to list the folders to own, then hands each to EnsureOne from the outermost down, so a
 * parent is made and closed before its child is made in it. OwnFolderExists makes the same walk
 * with lstat and creates nothing.
 */
#include "services/own_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace qintar {

namespace {

// One folder: made or checked through a descriptor opened without following
// a link, so the check and the mode change apply to the folder itself.
bool EnsureOne(const QString& path, QString* reason) {
    auto refuse = [&](const char* why) {
        if (reason != nullptr) *reason = path + QStringLiteral(": ") + QString::fromUtf8(why);
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return refuse(std::strerror(errno));
    // O_NOFOLLOW fails with ELOOP when the last part is a symbolic link, and O_DIRECTORY fails
    // with ENOTDIR when it is not a folder.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return refuse("a symbolic link");
        if (errno == ENOTDIR) return refuse("not a folder");
        return refuse(std::strerror(errno));
    }
    struct stat st {};
    const char* why = nullptr;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (st.st_uid != ::getuid()) {
        why = "owned by another user";
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        why = std::strerror(errno);
    }
    ::close(fd);
    return why == nullptr || refuse(why);
}

}  // namespace

QString DataFolderPath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/qintar");
}

bool EnsureOwnFolder(const QString& folder, int depth, QString* reason) {
    QStringList own;
    // For .../share/qintar/photo with depth 2, own becomes .../qintar then .../photo, and top
    // becomes .../share. The walk stops at "/", so a depth past the root owns fewer folders.
    QString top = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (int i = 0; i < depth && top != QStringLiteral("/"); ++i) {
        own.prepend(top);
        top = QFileInfo(top).path();
    }
    if (!QFileInfo(top).isDir() && !QDir().mkpath(top)) {
        if (reason != nullptr) *reason = top + QStringLiteral(": cannot be created");
        return false;
    }
    for (const QString& path : own)
        if (!EnsureOne(path, reason)) return false;
    return true;
}

bool OwnFolderExists(const QString& folder, int depth) {
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (int i = 0; i < depth && path != QStringLiteral("/"); ++i) {
        struct stat st {};
        // lstat sees a link itself, so a link, a missing entry or another user's folder at any
        // checked level gives false.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            return false;
        path = QFileInfo(path).path();
    }
    return true;
}

}  // namespace qintar
