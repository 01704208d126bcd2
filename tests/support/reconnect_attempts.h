// The client's own clock at each reconnect attempt, read as the attempt puts
// its line into the status area: the gaps between attempts as the client
// decided them, whatever the connections and the server took meanwhile.
#pragma once

#include "app/client.h"
#include "table/main_form.h"

#include <QAbstractItemModel>
#include <QListWidget>

#include <vector>

namespace qintar::testing {

class ReconnectAttempts {
public:
    explicit ReconnectAttempts(ClientTestView& app) {
        QListWidget* line = app.Form.Sysmsg[0];
        MainLoop& loop = app.Loop;
        watch_ = QObject::connect(line->model(), &QAbstractItemModel::rowsInserted, line,
                                  [this, line, &loop](const QModelIndex&, int first, int) {
                                      if (line->item(first)->text() == QStringLiteral("正在重新连接服务器..."))
                                          times_.push_back(loop.NowSeconds());
                                  });
    }
    ~ReconnectAttempts() { QObject::disconnect(watch_); }
    ReconnectAttempts(const ReconnectAttempts&) = delete;
    ReconnectAttempts& operator=(const ReconnectAttempts&) = delete;

    // Seconds of the client's clock, one entry an attempt.
    const std::vector<double>& Times() const { return times_; }

private:
    QMetaObject::Connection watch_;
    std::vector<double> times_;
};

}  // namespace qintar::testing
