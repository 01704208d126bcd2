/*
 * Implements the sound and table-window services over the sound service and MainForm's widgets.
 * SoundPlayer forwards to the sound service's flags and functions. TableServices works on
 * MainForm's widget lists, and the hide-all key also sets GameState flags and minimises the lobby.
 */
#include "app/table_services.h"

#include "services/sound.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPalette>

namespace qintar {

bool SoundPlayer::SoundDeviceOn() const { return qintar::SoundDeviceOn; }

bool SoundPlayer::SoundOn() const { return qintar::SoundOn; }

void SoundPlayer::PlayWave(const std::string& path, bool looping) {
    // A relative path such as "x.wav" becomes "<executable folder>/x.wav", whatever the current
    // directory is.
    const QString full = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromStdString(path);
    qintar::PlayWave(full, looping ? 1 : 0);
}

void SoundPlayer::SetWaveVolume(int volume) { qintar::SetWaveVolume(volume); }

void TableServices::KeyDown(int keyCode, int shift) {
    // Only key code 112 with a shift state of exactly 0 acts; any other key returns before
    // touching the state.
    if (keyCode != kHideAllKey || shift != 0) return;
    // No secondary window exists yet that would have to be hidden.
    state_.BossKeyMode = true;
    state_.TurnSeconds = 0;
    state_.NoPopups = true;
    state_.HideAllUsed = true;
    form_.showMinimized();
    lobby_.MinimizeHall();
}

void TableServices::ShowCountdown(int seconds, bool red) {
    QLabel* number = form_.Number;
    number->setText(QString::number(seconds));
    QPalette palette = number->palette();
    palette.setColor(QPalette::WindowText, red ? kCountdownRed : kCountdownGreen);
    number->setPalette(palette);
    form_.Time_Img->show();
    number->show();
    // The picture is raised first, then the number, so the digits stay above the picture.
    form_.BringToFront(form_.Time_Img);
    form_.BringToFront(number);
}

void TableServices::HideCountdown() {
    form_.Number->hide();
    form_.Time_Img->hide();
}

void TableServices::HideDecisionButtons(int first, int last) {
    // The range is clamped to the list. For example, first=-2 and last=10 with 4 buttons hides 0
    // to 3, and first>last hides nothing.
    for (int i = std::max(first, 0); i <= last && i < int(form_.img_oper1.size()); ++i) {
        form_.img_oper1[i]->hide();
        form_.img_oper1[i]->setEnabled(false);
    }
}

void TableServices::HidePlayButtons(int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < int(form_.Operation.size()); ++i) form_.Operation[i]->hide();
}

void TableServices::ShowButtonPicture(int button, int resId) {
    // A button index outside AnNiu is ignored.
    if (button < 0 || button >= int(form_.AnNiu.size())) return;
    form_.AnNiu[button]->LoadPicture(resId);
}

void TableServices::SetStatusLine(int line, const std::string& text) {
    if (line < 0 || line > 1) return;
    QListWidget* list = form_.Sysmsg[line];
    // Clearing first leaves the newest text as the line's only item.
    list->clear();
    list->addItem(QString::fromStdString(text));
}

}  // namespace qintar
