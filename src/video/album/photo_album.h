// Photos of the panes and the photo folder ("photo" under the user's data
// folder $XDG_DATA_HOME/qintar, mode 0700). A photo is the stored frame's
// picture written as a real bitmap file, named from the clock; it never
// replaces an earlier photo of the same name, and an empty or unreadable
// frame writes nothing.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qintar {

// The confirmation put on the status lines after a photo was written.
inline constexpr const char* kPhotoSavedText = "照相成功,照片保存在本机相册中。";
// Put on the status lines the first time a photo could not be written.
inline constexpr const char* kPhotoFailedText = "照片保存失败，请检查本机相册文件夹。";

// $XDG_DATA_HOME/qintar/photo (default ~/.local/share/qintar/photo).
QString PhotoFolderPath();
// Makes the folder and the one above it the client's own (EnsureOwnFolder):
// false when either is refused, a symbolic link for one.
bool EnsurePhotoFolder(const QString& folder);

// Year, month, day, hour, minute and second in plain decimal without leading
// zeros: 2010-09-11 08:05:03 gives "2010911853".
QString PhotoBaseName(const QDateTime& when);

// Writes the frame's picture into the folder as <base>.bmp, or <base>-2.bmp,
// <base>-3.bmp ... when that name is taken (a file is only ever created new,
// so a link in its place is never written through). The path written, or
// nothing when the frame holds no picture or the folder or file cannot be
// written (no file is left behind then).
std::optional<QString> SavePhoto(const QString& folder, const QByteArray& frame, const QDateTime& when);

}  // namespace qintar
