// The client's own folders under the user's data folder: "qintar" and the
// "photo" folder in it. Every file the client writes lives in one of them,
// and each is checked the same way before anything is written, so a folder
// swapped for a symbolic link is never written through.
#pragma once

#include <QString>

namespace qintar {

// $XDG_DATA_HOME/qintar (~/.local/share/qintar when the variable is unset or relative).
QString DataFolderPath();

// Makes the last `depth` folders of `folder` the client's own: each is created
// with mode 0700 when missing, and a real folder of this user that others may
// enter is closed to them. A symbolic link, anything else that is not a
// folder, or another user's folder is refused (false, with the reason). The
// folders above them are created when missing and taken as they are.
bool EnsureOwnFolder(const QString& folder, int depth = 1, QString* reason = nullptr);

// True when the last `depth` folders of `folder` exist as the client's own
// would be made: real folders of this user, none a symbolic link. Nothing is
// created; for reading and removing.
bool OwnFolderExists(const QString& folder, int depth = 1);

}  // namespace qintar
