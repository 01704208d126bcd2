// Speech bubbles: one borderless, topmost window per view seat, shaped like
// its bubble picture and fading in, holding and fading out beside the seat of
// the player who said a canned phrase. `SpeakBoxes` keeps them by seat (the
// tag "<seat>speak") and closes them all (every window captioned "speakbox").
#pragma once

#include "core/game_state.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

namespace qintar {

// The caption every bubble window carries.
inline constexpr const char* kSpeakBoxCaption = "speakbox";
// The pace of the fade timer: the fade is counted in ticks, and a tick of the
// original's shortest timer lasts one system timer period.
inline constexpr int kFadeTickMs = 15;

// The shape of a picture as drawn: every run of pixels whose colour differs
// from the key colour, one pixel high. A key below 1 is replaced by the colour
// of the top-left pixel and handed back (colours as 0x00RRGGBB).
QRegion SpeakBoxRegion(const QImage& drawn, std::int32_t& keyColour);

// The bubble picture of a view seat (seats 4 and 5 use the picture of 3).
QPixmap SpeakBoxPicture(int seat);

// Where the bubbles stand: the table window's corner and the screen scales.
struct SpeakBoxFrame {
    double L = 0, T = 0;  // the table window's Left and Top, in pixels
    double sx = 1, sy = 1;
};

// The phrase of a bubble: plain text, wrapped anywhere, with air between its lines.
class PhraseLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PhraseLabel(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bubble window `frmSpeakBox`.
class frmSpeakBox final : public QWidget {
    Q_OBJECT
public:
    // table: the table window, which the bubble stays in front of.
    explicit frmSpeakBox(QWidget* table = nullptr);

    QLabel* labPhrase = nullptr;
    QTimer* tmrFadeIn = nullptr;
    QString Tag;

    // Fade state, all 0 when the window is created.
    std::int16_t Level = 0;
    std::int16_t MaxAlpha = 0;
    std::int16_t FadeInStep = 0;
    std::int16_t FadeOutStep = 0;
    std::int16_t HoldTime = 0;

    // Places the bubble beside its seat, shows it with the phrase (as plain
    // text) and starts the fade.
    void showMe(const SpeakBoxFrame& frame, int seat, const QString& phrase, int perc, int fadeIn, int fadeOut,
                int showTime);
    // One tick of `tmrFadeIn`.
    void FadeTick();

    // The alpha last set by `SetWindowAlpha`; -1 while none was set (fully opaque).
    int Alpha() const { return alpha_; }
    void SetWindowAlpha(int alpha);
    void SetTopMost(bool on);

    // The window region the picture gave it.
    QRegion Region() const { return region_; }
    // Takes the seat's picture as background and size, and its shape as region.
    void TakePicture(int seat, std::int32_t& keyColour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QRegion region_;
    int alpha_ = -1;
};

// `Mod_SpeakBox`: the bubbles by view seat.
class SpeakBoxes {
public:
    // table: the table window, which the bubbles stay in front of.
    explicit SpeakBoxes(QWidget* table = nullptr) : table_(table) {}
    SpeakBoxes(const SpeakBoxes&) = delete;
    SpeakBoxes& operator=(const SpeakBoxes&) = delete;

    // Creates the bubble of a view seat 0 to 4 unless it exists: shaped,
    // tagged, topmost, at its first place with its timer idling; showMe shows it.
    void CreateSpeakBox(const SpeakBoxFrame& frame, int seat);
    // The bubble of a view seat; null when it has none.
    frmSpeakBox* Find(int seat) const;
    // Closes every bubble.
    void CloseAll();
    // Hides every bubble (the hide-all key in the chat box).
    void HideAll();
    // The table window came back: every bubble fully transparent (out of
    // sight), timer off, topmost, so that the next phrase fades it in from nothing.
    void MakeTransparent();

    // How many bubble windows were created and shaped so far.
    int ShapedCount() const { return shaped_; }

private:
    QWidget* table_ = nullptr;
    std::array<std::unique_ptr<frmSpeakBox>, 5> boxes_;
    int shaped_ = 0;
};

}  // namespace qintar
