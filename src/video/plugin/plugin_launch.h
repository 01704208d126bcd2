// The music-box plug-in: a separate program in the "plugin" folder two levels
// above the program folder, whose window is titled "tunecase". A click on the
// own bar's music-box button signals its window when it is there; otherwise
// it starts the program with the local player's account, the login ticket and
// the web host, or offers the download page when the program is missing.
//
// The program is started with an argument list, never through a shell, and
// the ticket does not go on its command line (every local user can read a
// process's arguments): the line's ticket field holds "-" and the ticket is
// in the plug-in's environment, TUNECASE_TICKET. A field holding "$", a blank
// or a control character would shift the plug-in's fields: nothing is started.
#pragma once

#include <QString>
#include <QStringList>
#include "core/web_host.h"

namespace qintar {

inline constexpr const char* kPluginWindowTitle = "tunecase";
inline constexpr const char* kPluginFileName = "tunecase";
inline constexpr unsigned kPluginSignalMessage = 1135;  // 0x46F
inline constexpr const char* kPluginTicketVariable = "TUNECASE_TICKET";
inline constexpr const char* kPluginMissingText = "您的大厅安装不完整，请重新安装或到网站上下载独立的安装程序！";
inline constexpr const char* kPluginMissingTitle = "璨枢山庄提示";

// What the launch needs of the system.
class PluginHost {
public:
    virtual ~PluginHost() = default;
    // Posts message 1135 to the window titled "tunecase"; false when there is none.
    virtual bool SignalPluginWindow() = 0;
    // Stops the sound of the main sound buffer.
    virtual void StopWave() = 0;
    // Starts the program detached, without a shell; `ticket` goes into its environment.
    virtual bool StartProgram(const QString& program, const QStringList& arguments, const QString& ticket) = 0;
    // The missing-plug-in prompt (OK and Cancel, OK the default); true for OK.
    virtual bool AskDownload() = 0;
    virtual void OpenUrl(const QString& url) = 0;
};

struct PluginFields {
    QString Account;  // the own player record's account
    QString Ticket;   // the login ticket
    QString WebHost;  // e.g. "https://www.qintar.example"
};

enum class PluginLaunch { Signalled, Started, StartFailed, Refused, Offered, Declined };

// True when `path` names an ordinary, not hidden, file whose name on disk is
// exactly `fileName` (letter case included).
bool IsFileExist(const QString& path, const QString& fileName);

// <programFolder>/../../plugin/tunecase
QString PluginProgramPath(const QString& programFolder);

// A field may be passed when it holds no "$", no blank and no control character.
bool PluginFieldAllowed(const QString& field);

// The plug-in's command line after its program: "<account>$-$<web host>$".
QStringList PluginArguments(const PluginFields& fields);

// The download page: the web host and "/magic.php".
QString PluginDownloadUrl(const QString& webHost);

PluginLaunch LaunchPlugin(PluginHost& host, const QString& programFolder, const PluginFields& fields);

}  // namespace qintar
