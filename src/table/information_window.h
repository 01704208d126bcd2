// `Information`: the player card shown beside a seat's portrait (or video
// pane) while the pointer rests on it: nickname, sex, region, points, credit
// or coins, logins, drops, wins and losses.
#pragma once

#include "core/game_state.h"
#include "table/player_card_place.h"

#include <QLabel>
#include <QWidget>

#include <array>

namespace qintar {

// The caption and value of row 4: credit for seats 0, 2 and 3, coins for 1 and 4.
struct CardRowFour {
    QString Caption;
    QString Value;
};
CardRowFour PlayerCardRowFour(const PlayerInfo& player, int view);

class InformationWindow : public QWidget {
    Q_OBJECT
public:
    // table: the table window, which the card stays in front of. The card
    // has its own size on either screen size.
    explicit InformationWindow(QWidget* table);
    // The card's size in pixels, loaded or not.
    static QSize CardSize();

    // Fills the nine rows from the player record of view seat v.
    void Fill(const PlayerInfo& player, int view);

    std::array<QLabel*, 9> Captions{};  // Label1 to Label9
    std::array<QLabel*, 9> Inf{};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
};

}  // namespace qintar
