/*
 * Carries out the plug-in host's system actions: the plug-in program starts detached with the
 * caller's environment plus the ticket variable, the download question is a modal box over the
 * table, and URLs open in the desktop browser. When the test hooks are set, the prompt and URL
 * opening go to them instead.
 */
#include "table/table_plugin_host.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace qintar {

bool TablePluginHost::StartProgram(const QString& program, const QStringList& arguments, const QString& ticket) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPluginTicketVariable), ticket);
    process.setProcessEnvironment(env);
    // Standard input comes from the null device, so the detached program never reads the host's
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool TablePluginHost::AskDownload() {
    if (AnswerPrompt) return AnswerPrompt();
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kPluginMissingTitle), QString::fromUtf8(kPluginMissingText),
                    QMessageBox::Ok | QMessageBox::Cancel, table_);
    box.setDefaultButton(QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}

void TablePluginHost::OpenUrl(const QString& url) {
    if (UrlOpened) {
        UrlOpened(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

}  // namespace qintar
