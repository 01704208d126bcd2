// A long stay at the real table, in process: a server that writes 5000
// commands in one go. The table takes them one per tick of its main loop
// (driven here by hand, so the test runs at full speed) while TCP holds the
// rest back; every line reaches the chat history in order and the table stays.
#include "app/client.h"
#include "scripted_server/scripted_server.h"
#include "support/process_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

TEST(LongStay, FiveThousandCommandsInOneWriteAreAllHandledInOrderAndTheTableStays) {
    constexpr int kCommands = 5000;
    Client client;
    ClientTestView app = client.Test();
    int ends = 0;
    client.SetProcessEnd([&] { ++ends; });
    StartTableWindow(app.Form, app.State.View, QSize(1024, 768));

    // The lines as they reach the history, one display line each.
    std::vector<std::string> seen;
    QListWidget* history = app.Chat.TalkWindow().Text1;
    QObject::connect(history->model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) seen.push_back(history->item(row)->text().toStdString());
    });

    std::string scenario = "accept\nhold\n";
    for (int i = 0; i < kCommands; ++i) scenario += "send 19 16:text=\"line " + std::to_string(i) + "\"\n";
    scenario += "flush\nawait-close timeout=600000\n";
    std::string error;
    auto steps = tools::ParseScenario(scenario, error);
    ASSERT_TRUE(steps) << error;
    tools::ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    server.Run(*steps);
    app.StartupCalls.ConnectDirect("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitUntil([&] { return app.Socket.State() == GameSocket::kConnected; }));

    bool ringFilled = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            app.Loop.Tick();
            ringFilled = ringFilled || app.Link.RecvRoom() == 0;
            return seen.size() >= kCommands || ends > 0;
        },
        600000))  // five thousand commands through a sanitized client on a busy machine
        << seen.size() << " lines handled";
    EXPECT_TRUE(ringFilled);  // the flood was more than the ring holds
    ASSERT_EQ(seen.size(), std::size_t(kCommands));
    for (int i = 0; i < kCommands; ++i) ASSERT_EQ(seen[std::size_t(i)], "line " + std::to_string(i));
    EXPECT_EQ(history->count(), kHistoryKeptLines);

    // Still at the table: connected, nothing ended.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(app.Socket.State(), GameSocket::kConnected);
    EXPECT_EQ(app.Link.RecvWaiting(), 0u);
    EXPECT_FALSE(server.Finished()) << server.Failure();
}

}  // namespace
}  // namespace qintar
