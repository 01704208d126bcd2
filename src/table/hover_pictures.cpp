/*
 * Swaps the table's bar, play and decision buttons between their normal and hover pictures. Every
 * button's `MouseMoved` signal loads its hover picture once and sets its flag. Moves over `pic1`
 * or `imgDilan` load the normal picture back for flagged buttons only and then call `hideCard_`.
 * Picture ids come from the form's resource id tables; the bar pictures also depend on `GameCount`
 * and `StartPending`, so they are looked up again on each swap.
 */
#include "table/hover_pictures.h"

#include "session/bar_buttons.h"

namespace qintar {

namespace {
// `kPassHoverPicture` is used for decision buttons whose entry in `kDecisionPictureEntry` is
// negative. `kDecisionHoverStep` is added to a decision button's normal id to get its hover id.
constexpr int kPassHoverPicture = 185;
constexpr int kDecisionHoverStep = 7;

void Load(ImageControl* button, int resId) {
    // A picture that cannot be had leaves the button as it was.
    if (resId > 0) button->LoadPicture(resId);
}
}  // namespace

HoverPictures::HoverPictures(MainForm& form, const TableState& state, std::function<void()> hideCard)
    : form_(form), state_(state), hideCard_(std::move(hideCard)) {
    for (int i = 0; i < int(form_.AnNiu.size()); ++i)
        QObject::connect(form_.AnNiu[i], &ImageControl::MouseMoved, [this, i] { EnterBar(i); });
    for (int i = 0; i < int(form_.Operation.size()); ++i)
        QObject::connect(form_.Operation[i], &ImageControl::MouseMoved, [this, i] { EnterPlay(i); });
    for (int i = 0; i < int(form_.img_oper1.size()); ++i)
        QObject::connect(form_.img_oper1[i], &ImageControl::MouseMoved, [this, i] { EnterDecision(i); });
    QObject::connect(form_.pic1, &TableSurface::MouseMoved, [this] { OverTable(); });
    QObject::connect(form_.imgDilan, &ImageControl::MouseMoved, [this] { OverBottomStrip(); });
}

int HoverPictures::BarPicture(int button, bool hover) const {
    const auto& ids = form_.ResIds().AnNiuResIds;
    // The hover picture is the entry right after the normal one: if `BarPictureEntry` gives 4, the
    // normal picture is `ids[4]` and the hover picture `ids[5]`.
    const int entry = BarPictureEntry(button, state_.GameCount, state_.StartPending) + (hover ? 1 : 0);
    return entry >= 0 && entry < int(ids.size()) ? ids[entry] : 0;
}

int HoverPictures::PlayPicture(int button, bool hover) const {
    const auto& ids = form_.ResIds().OperationResIds;
    const int entry = OperationPictureIndex(button) + (hover ? 1 : 0);
    return entry >= 0 && entry < int(ids.size()) ? ids[entry] : 0;
}

int HoverPictures::DecisionPicture(int button, bool hover) const {
    // `button` is not range-checked here; both callers keep it inside `decisionHover_`. A normal
    // id of 0 or less is returned for hover too.
    const int entry = kDecisionPictureEntry[button];
    if (entry < 0) return hover ? kPassHoverPicture : kPassPicture;
    const int normal = form_.ResIds().DecisionResIds[entry];
    return normal > 0 && hover ? normal + kDecisionHoverStep : normal;
}

void HoverPictures::EnterBar(int button) {
    // A set flag means the hover picture is already up, so repeated moves over the button do not
    // reload it. The flag is set even when no picture could be loaded.
    if (button < 0 || button >= int(barHover_.size()) || barHover_[button]) return;
    barHover_[button] = true;
    Load(form_.AnNiu[button], BarPicture(button, true));
}

void HoverPictures::EnterPlay(int button) {
    if (button < 0 || button >= int(playHover_.size()) || playHover_[button]) return;
    playHover_[button] = true;
    Load(form_.Operation[button], PlayPicture(button, true));
}

void HoverPictures::EnterDecision(int button) {
    if (button < 0 || button >= int(decisionHover_.size()) || decisionHover_[button]) return;
    decisionHover_[button] = true;
    Load(form_.img_oper1[button], DecisionPicture(button, true));
}

void HoverPictures::ResetBarAndPlay() {
    for (int i = 0; i < int(barHover_.size()); ++i) {
        if (!barHover_[i]) continue;
        barHover_[i] = false;
        Load(form_.AnNiu[i], BarPicture(i, false));
    }
    for (int i = 0; i < int(playHover_.size()); ++i) {
        if (!playHover_[i]) continue;
        playHover_[i] = false;
        Load(form_.Operation[i], PlayPicture(i, false));
    }
    // Called on every move over the table or the strip, even when no flag was set.
    if (hideCard_) hideCard_();
}

void HoverPictures::OverTable() {
    ResetBarAndPlay();
    // Decision buttons go back to their normal picture only here; a move over `imgDilan` leaves
    // them as they are.
    for (int i = 0; i < int(decisionHover_.size()); ++i) {
        if (!decisionHover_[i]) continue;
        decisionHover_[i] = false;
        Load(form_.img_oper1[i], DecisionPicture(i, false));
    }
}

void HoverPictures::OverBottomStrip() { ResetBarAndPlay(); }

}  // namespace qintar
