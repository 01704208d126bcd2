// `ChuPai`: the small notice that the raised cards cannot be played. It goes by
// itself after 3 seconds, on a click on its close mark, or when the player acts.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace qintar {

class RefusedPlayNotice final : public QWidget {
    Q_OBJECT
public:
    // Centred over `table` when first shown.
    explicit RefusedPlayNotice(QWidget& table);

    // Shown (centred over the table the first time), in front, its timer started.
    void ShowNotice();
    // Closed: hidden, its timer stopped, and centred afresh at its next showing.
    void CloseNotice();
    // Tests and demos shorten the time it stays; 1.0 is the real time.
    void SetTimeScale(double scale);

    QLabel* Label1 = nullptr;  // the close mark
    QTimer* TimerCount = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& table_;
    bool placed_ = false;
};

}  // namespace qintar
