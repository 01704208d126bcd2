#include "services/game_history.h"

#include "platform/endpoints/runtime_folder.h"
#include "services/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace qintar {

QString HistorySection(int game) { return QStringLiteral("juNum:%1").arg(game); }
QString HistoryCountKey(int list) { return QStringLiteral("count( %1 )").arg(list); }
QString HistoryLineKey(int list, int line) { return QStringLiteral("count( %1 )( %2 )").arg(list).arg(line); }

QString GameHistoryFile::DefaultPath() {
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/qintar/info.qv");
}

bool GameHistoryFile::Save(int game, const std::array<std::vector<std::string>, kHistoryLists>& lists) const {
    const QFileInfo info(path_);
    const QString folder = info.absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (!EnsurePrivateFolder(QFile::encodeName(folder).toStdString())) return false;

    // The earlier games go into the temporary file first, then this game's section.
    const QString temp = path_ + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (QFile::exists(path_) && !QFile::copy(path_, temp)) return false;
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    classIniFile ini;
    ini.INIFileName = temp;
    const QString section = HistorySection(game);
    // A sheet stored again under the same number leaves no longer, older lines behind.
    ini.DelIniSec(section);
    for (int i = 0; i < kHistoryLists; ++i) {
        const auto& lines = lists[static_cast<std::size_t>(i)];
        ini.WriteIniKey(section, HistoryCountKey(i), QString::number(lines.size()));
        for (std::size_t j = 0; j < lines.size(); ++j)
            ini.WriteIniKey(section, HistoryLineKey(i, static_cast<int>(j)), QString::fromStdString(lines[j]));
    }
    if (!QFile::exists(temp)) return false;
    // rename(2) replaces the old file in one step.
    return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path_).constData()) == 0;
}

std::vector<std::vector<std::string>> GameHistoryFile::Load(int game) const {
    std::vector<std::vector<std::string>> out;
    if (game == 0 || !QFile::exists(path_)) return out;
    classIniFile ini;
    ini.INIFileName = path_;
    const QString section = HistorySection(game);
    for (int i = 0; i < kHistoryLists; ++i) {
        const QString countText = ini.GetIniKey(section, HistoryCountKey(i));
        if (countText.isEmpty()) break;
        // The integer part of the value; a value that is no number ends the load too.
        bool ok = false;
        const double value = countText.toDouble(&ok);
        if (!ok || value != value) break;
        const int count = value < 0 ? 0 : value > kMaxHistoryLines ? kMaxHistoryLines : static_cast<int>(value);
        std::vector<std::string> lines;
        lines.reserve(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            QString line = ini.GetIniKey(section, HistoryLineKey(i, j)).left(kMaxHistoryLineChars);
            if (line.isEmpty()) line = QStringLiteral(" ");
            lines.push_back(line.toStdString());
        }
        out.push_back(std::move(lines));
    }
    return out;
}

void GameHistoryFile::Remove() const {
    QFile::remove(path_);
    QFile::remove(path_ + QStringLiteral(".tmp"));
}

}  // namespace qintar
