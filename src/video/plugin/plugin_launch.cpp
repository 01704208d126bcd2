/*
 * Decides how a click on the music-box button is served: signal a running plug-in, start the
 * installed program once its fields pass the check, or offer the download page. LaunchPlugin
 * chains the other helpers and returns which path it took.
 */
#include "video/plugin/plugin_launch.h"

#include <QDir>
#include <QFileInfo>

namespace qintar {

bool IsFileExist(const QString& path, const QString& fileName) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.isHidden()) return false;
    // The name as the folder lists it, so a different letter case does not count.
    const QStringList listed = info.dir().entryList({info.fileName()}, QDir::Files, QDir::Name);
    // Both the listed name and the name in the path must match exactly, so a path spelled in
    // another letter case fails.
    return listed.contains(fileName, Qt::CaseSensitive) && info.fileName() == fileName;
}

QString PluginProgramPath(const QString& programFolder) {
    // cleanPath folds the two parent steps; for example, /opt/q/bin/x gives
    // /opt/q/plugin/tunecase.
    return QDir::cleanPath(programFolder + QStringLiteral("/../../plugin/") + QString::fromLatin1(kPluginFileName));
}

bool PluginFieldAllowed(const QString& field) {
    for (const QChar c : field)
        if (c == QLatin1Char('$') || c.isSpace() || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format)
            return false;
    return true;
}

QStringList PluginArguments(const PluginFields& fields) {
    // Returns a single argument: account "ab" and host "h" give "ab$-$h$".
    return {fields.Account + QStringLiteral("$-$") + fields.WebHost + QLatin1Char('$')};
}

QString PluginDownloadUrl(const QString& webHost) { return webHost + QStringLiteral("/magic.php"); }

PluginLaunch LaunchPlugin(PluginHost& host, const QString& programFolder, const PluginFields& fields) {
    // The sound is stopped only when the plug-in has to be started or offered.
    if (host.SignalPluginWindow()) return PluginLaunch::Signalled;
    host.StopWave();
    const QString program = PluginProgramPath(programFolder);
    if (IsFileExist(program, QString::fromLatin1(kPluginFileName))) {
        // The fields are checked only when the program exists.
        if (!PluginFieldAllowed(fields.Account) || !PluginFieldAllowed(fields.Ticket) ||
            !PluginFieldAllowed(fields.WebHost))
            return PluginLaunch::Refused;
        return host.StartProgram(program, PluginArguments(fields), fields.Ticket) ? PluginLaunch::Started
                                                                                  : PluginLaunch::StartFailed;
    }
    if (!host.AskDownload()) return PluginLaunch::Declined;
    host.OpenUrl(PluginDownloadUrl(fields.WebHost));
    return PluginLaunch::Offered;
}

}  // namespace qintar
