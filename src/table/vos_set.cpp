/*
 * Builds the sound settings dialog and adapts the sound service's switches to it. The dialog has
 * confirm and cancel buttons and four rows, each a label beside a toggle. The three sound rows
 * flip service switches at once and record the change, and cancel toggles each changed row back.
 * The table colour row only records a change. SoundSettings creates the dialog on first use,
 * places it at the table surface's bottom-right and destroys it on Close.
 */
#include "table/vos_set.h"

#include "core/sound_volume.h"
#include "desktop/window_effects.h"
#include "services/image_res_ids.h"
#include "table/design_picture.h"

#include <cmath>

namespace qintar {

namespace {
// Entries of the dialog-button table.
constexpr int kConfirm = 0;
constexpr int kCancel = 2;
constexpr int kSwitchOff = 4;  // 关闭: the switch is on
constexpr int kSwitchOn = 5;   // 开启: the switch is off
constexpr int kBlue = 6;
constexpr int kGreen = 7;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 30;
constexpr int kMusicRow = 0;
constexpr int kTableColourRow = 3;
// The voice set whose players see the table colour row blue.
constexpr const char* kBlueTableVoiceSet = "00";

const char* const kLabels[VosSet::kRows] = {"vosset_label_music", "vosset_label_system", "vosset_label_function",
                                            "vosset_label_table"};
}  // namespace

// Row 0 is music, 1 is sound and 2 is the sound device; other rows read false, and Set ignores
// them.
bool ServiceSoundSwitches::Get(int row) const {
    const SoundSwitchState& switches = sound_.Switches();
    switch (row) {
    case 0: return switches.MusicOn;
    case 1: return switches.SoundOn;
    case 2: return switches.SoundDeviceOn;
    default: return false;
    }
}

void ServiceSoundSwitches::Set(int row, bool on) {
    SoundSwitchState& switches = sound_.Switches();
    if (row == 0) switches.MusicOn = on;
    if (row == 1) switches.SoundOn = on;
    if (row == 2) switches.SoundDeviceOn = on;
}

// Music loops the service's music file at full wave volume.
void ServiceSoundSwitches::StartMusic() {
    sound_.PlayWave(sound_.MusicLoopFile(), true);
    sound_.SetWaveVolume(kFullWaveVolume);
}

void ServiceSoundSwitches::StopWave() { sound_.StopWave(); }

VosSet::VosSet(const ImageResIdTables& ids, SoundSwitches& switches, bool tableColourBlue, QWidget* parent)
    : DesignWindow(QStringLiteral("vosset_bg"), QStringLiteral("音效设置"), parent), ids_(ids), switches_(switches) {
    for (int b = 0; b < 2; ++b) {
        Command1[b] = new ImageControl(this);
        Command1[b]->SetStretch(true);
        Command1[b]->setCursor(Qt::PointingHandCursor);
        Command1[b]->LoadPicture(ids_.DialogButtonResIds[b == 0 ? kConfirm : kCancel]);
        // Button 0 confirms and button 1 cancels.
        connect(Command1[b], &ImageControl::Clicked, this, [this, b] { Close(b == 1); });
    }
    Command1[0]->setGeometry(28, 264, kButtonWidth, kButtonHeight);
    // The cancel button starts 1.4 button widths right of confirm: 28 + lround(91.0) = 119.
    Command1[1]->setGeometry(28 + static_cast<int>(std::lround(1.4 * kButtonWidth)), 264, kButtonWidth, kButtonHeight);

    for (int row = 0; row < kRows; ++row) {
        Image1[row] = new ImageControl(this);
        const QPixmap label = DesignPixmap(QString::fromLatin1(kLabels[row]));
        Image1[row]->SetPicture(label);
        // A missing label picture falls back to an 80 by 24 box, so the toggle still has a place
        // beside it.
        Image1[row]->setGeometry(24, 60 + 48 * row, label.isNull() ? 80 : label.width(),
                                 label.isNull() ? 24 : label.height());
        OptionChanged[row] = false;
        Command2[row] = new ImageControl(this);
        Command2[row]->SetStretch(true);
        Command2[row]->setCursor(Qt::PointingHandCursor);
        // The toggle sits 20 pixels right of its label and 3 below the label's top; rows are 48
        // apart, starting at y 60.
        Command2[row]->setGeometry(Image1[row]->x() + Image1[row]->width() + 20, Image1[row]->y() + 3, kButtonWidth,
                                   kButtonHeight);
        connect(Command2[row], &ImageControl::Clicked, this, [this, row] { ToggleRow(row); });
        // The sound rows show 关闭 at load, whatever their switches say then.
        ShowRowPicture(row, row == kTableColourRow ? (tableColourBlue ? kBlue : kGreen) : kSwitchOff);
    }
}

void VosSet::ShowRowPicture(int row, int entry) {
    rowPicture_[row] = entry;
    Command2[row]->LoadPicture(ids_.DialogButtonResIds[entry]);
}

void VosSet::ToggleRow(int row) {
    if (row < 0 || row >= kRows) return;
    // The changed flag flips on every press, so two presses leave the row counted as unchanged for
    // cancel.
    OptionChanged[row] = !OptionChanged[row];
    if (row == kTableColourRow) return;
    const bool wasOn = switches_.Get(row);
    switches_.Set(row, !wasOn);
    if (row == kMusicRow) {
        if (wasOn) {
            switches_.StopWave();
        } else {
            switches_.StartMusic();
        }
    }
    // After switching on, the toggle shows 关闭; after switching off, it shows 开启.
    ShowRowPicture(row, wasOn ? kSwitchOn : kSwitchOff);
}

void VosSet::Close(bool cancel) {
    hide();
    if (cancel) {
        // Cancel replays ToggleRow on each changed sound row, restoring the switch and the music;
        // the colour row is excluded.
        for (int row = 0; row < kTableColourRow; ++row) {
            if (OptionChanged[row]) ToggleRow(row);
        }
    }
    // All flags are cleared, so the next opening starts with no pending changes.
    OptionChanged.fill(false);
}

SoundSettings::~SoundSettings() = default;

void SoundSettings::Toggle() {
    // Toggling while the dialog is shown only hides it.
    if (window_ && window_->isVisible()) {
        window_->hide();
        return;
    }
    // Load: the table colour row's colour follows the local player's voice set.
    if (!window_) {
        window_ = std::make_unique<VosSet>(ids_, switches_, state_.Players[0].VoiceSet == kBlueTableVoiceSet, &table_);
    }
    // A minimized table is placed by its normal geometry.
    const QRect table = table_.isMinimized() ? table_.normalGeometry() : table_.frameGeometry();
    const QPoint inTable =
        surface_.mapTo(&table_, QPoint(0, 0)) + (table_.geometry().topLeft() - table_.frameGeometry().topLeft());
    // The dialog's right edge meets the surface's right edge, and its bottom sits 100·scale above
    // the surface's bottom; e.g. scale 1.2 raises it 120 pixels.
    const int left = table.left() + inTable.x() + surface_.width() - window_->width();
    const double top =
        table.top() + inTable.y() + surface_.height() - window_->height() - 100.0 * state_.View.ScreenScaleX;
    window_->move(left, static_cast<int>(std::lround(top)));
    window_->show();
    RaiseWindow(window_.get());
}

void SoundSettings::Hide() {
    if (window_) window_->hide();
}

void SoundSettings::Close() { window_.reset(); }

}  // namespace qintar
