// The table window's own events as the session hears of them: the window was
// minimised; it came back from the minimised state or changed its size in any
// other way (it is then brought to the front first); it is being closed from
// outside.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace qintar {

struct TableWindowEvents {
    std::function<void()> Minimised;
    std::function<void()> Restored;
    std::function<void()> Closed;
};

class TableWindowWatch final : public QObject {
public:
    TableWindowWatch(QWidget& window, TableWindowEvents events);
    ~TableWindowWatch() override;
    TableWindowWatch(const TableWindowWatch&) = delete;
    TableWindowWatch& operator=(const TableWindowWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Restored();

    QWidget& window_;
    TableWindowEvents events_;
};

}  // namespace qintar
