/*
 * Wires the form's controls to the session's table actions: each own card picture's left and right
 * presses, every decision button, the three play buttons, presses on the table surface and the
 * deal timer's ticks. The connections end with this object, which is a child of the form.
 * `actions` is held by reference and must outlive it.
 */
#include "table/hand_input.h"

namespace qintar {

HandInput::HandInput(MainForm& form, TableActions& actions) : QObject(&form) {
    for (int k = 0; k < kCardImages; ++k) {
        ImageControl* card = form.cardImage0[k];
        connect(card, &ImageControl::LeftPressed, this, [&actions, k] { actions.PressOwnCard(k, false); });
        connect(card, &ImageControl::RightPressed, this, [&actions, k] { actions.PressOwnCard(k, true); });
    }
    for (int i = 0; i < int(form.img_oper1.size()); ++i)
        connect(form.img_oper1[i], &ImageControl::Clicked, this, [&actions, i] { actions.ClickDecision(i); });
    for (int i = 0; i < 3; ++i)
        connect(form.Operation[i], &ImageControl::Clicked, this, [&actions, i] { actions.ClickPlayButton(i); });
    connect(form.pic1, &TableSurface::Pressed, this, [&actions](int button) { actions.PressTable(button); });
    connect(form.TimerJiePai, &QTimer::timeout, this, [&actions] { actions.DealAnimationStep(); });
}

}  // namespace qintar
