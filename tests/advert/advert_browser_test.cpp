// The advertisement browser against a local HTTP server, with the web engine's
// module loaded as the program loads it: a page that loads, a page that fails,
// a redirect to another scheme, a page that opens a pop-up, refused addresses,
// a renderer that dies, no engine without an address, and no page without a
// module.
#include "table/advert_browser.h"
#include "table/main_form.h"
#include "test_http_server.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace qintar {
namespace {

using testing::TestHttpServer;

const QByteArray kPage = "<html><body style='margin:0;background:#b02020;color:#fff'>AD</body></html>";

class Advert : public ::testing::Test {
protected:
    void SetUp() override {
        StartTableWindow(form, state.View, QSize(1024, 768));
        server.Route("/ad", {200, {}, kPage});
        server.Route("/gone", {404, {}, "<html><body>gone</body></html>"});
        server.Route("/to-file", {302, "Location: file:///etc/passwd\r\n", {}});
        server.Route("/popup", {200, {}, "<html><body>ad<script>window.open('/opened');</script></body></html>"});
        server.Route("/opened", {200, {}, kPage});
    }
    // Waits for the browser to finish one navigation: true when a page loaded.
    bool Navigate(const std::string& url) {
        QSignalSpy done(&browser, &AdvertBrowser::Completed);
        QSignalSpy failed(&browser, &AdvertBrowser::Failed);
        Show(url);
        for (int i = 0; i < 300 && done.isEmpty() && failed.isEmpty(); ++i) done.wait(50);
        return !done.isEmpty() && failed.isEmpty();
    }
    // Shows an address as the session does, which records a failure in the state.
    static std::function<void()> Recorder(GameState& s) {
        return [&s] { s.Table.AdvertFailed = true; };
    }
    void Show(const std::string& url) { browser.ShowAdvert(url, Recorder(state)); }
    QRect BirdPlace() const { return QRect(form.Bird->geometry().topLeft() + QPoint(2, 2), form.Bird->size()); }

    GameState state;
    MainForm form{state.View};
    AdvertBrowser browser{form, state.Table, QStringLiteral(QINTAR_ADVERT_MODULE)};
    TestHttpServer server;
};

TEST_F(Advert, APageThatLoadsShowsInItsPlaceInFront) {
    // Before an address the place stands blank over the bird, with no engine.
    EXPECT_TRUE(form.WebBrowser1->isVisibleTo(&form));
    EXPECT_EQ(form.WebBrowser1->geometry(), BirdPlace());
    EXPECT_EQ(browser.View(), nullptr);
    Show("");
    EXPECT_EQ(browser.View(), nullptr);
    EXPECT_TRUE(form.WebBrowser1->isVisibleTo(&form));

    form.WebBrowser1->move(0, 0);
    ASSERT_TRUE(Navigate(server.Url("/ad").toStdString()));
    EXPECT_NE(browser.View(), nullptr);
    EXPECT_TRUE(form.WebBrowser1->isVisibleTo(&form));
    EXPECT_EQ(form.WebBrowser1->geometry(), BirdPlace());
    EXPECT_FALSE(state.Table.AdvertFailed);
    EXPECT_TRUE(server.asked.contains(QStringLiteral("/ad")));
}

TEST_F(Advert, AFailedPageHidesTheBrowserAndLaterPagesDoNotBringItBack) {
    ASSERT_TRUE(Navigate(server.Url("/ad").toStdString()));
    EXPECT_FALSE(Navigate(server.Url("/gone").toStdString()));
    EXPECT_FALSE(form.WebBrowser1->isVisibleTo(&form));
    EXPECT_TRUE(state.Table.AdvertFailed);

    // A later login reply's navigation shows it while it loads; the loaded page no longer places it.
    form.WebBrowser1->move(0, 0);
    QSignalSpy done(&browser, &AdvertBrowser::Completed);
    Show(server.Url("/ad").toStdString());
    EXPECT_TRUE(form.WebBrowser1->isVisibleTo(&form));
    ASSERT_TRUE(done.wait(15000));
    EXPECT_EQ(form.WebBrowser1->pos(), QPoint(0, 0));
}

TEST_F(Advert, UnreachableServersAndOutsideNamesFail) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(port) + "/ad", std::string("http://ads.example.com/banner")}) {
        GameState s;
        MainForm f(s.View);
        AdvertBrowser b(f, s.Table, QStringLiteral(QINTAR_ADVERT_MODULE));
        QSignalSpy failed(&b, &AdvertBrowser::Failed);
        b.ShowAdvert(url, Recorder(s));
        EXPECT_TRUE(failed.wait(15000)) << url;
        EXPECT_FALSE(f.WebBrowser1->isVisibleTo(&f)) << url;
    }
}

TEST_F(Advert, OtherSchemesAndMalformedAddressesAreNotNavigated) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/ad", "data:text/html,ad",
                            "http//127.0.0.1/ad", "http://", "http://user:secret@127.0.0.1/ad", "about:blank"}) {
        state.Table.AdvertFailed = false;
        Show(url);
        EXPECT_TRUE(state.Table.AdvertFailed) << url;
        EXPECT_FALSE(form.WebBrowser1->isVisibleTo(&form)) << url;
    }
    EXPECT_EQ(browser.View(), nullptr);  // nothing made the engine
    EXPECT_TRUE(server.asked.isEmpty());
}

TEST_F(Advert, AsRootWithTheSandboxOnTheEngineIsNeverStarted) {
    if (geteuid() != 0) GTEST_SKIP() << "only root's engine cannot start";
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    Show(server.Url("/ad").toStdString());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    EXPECT_EQ(browser.View(), nullptr);
    EXPECT_TRUE(state.Table.AdvertFailed);
    EXPECT_FALSE(form.WebBrowser1->isVisibleTo(&form));
}

TEST_F(Advert, ARedirectToAFileIsRefused) {
    EXPECT_FALSE(Navigate(server.Url("/to-file").toStdString()));
    EXPECT_FALSE(form.WebBrowser1->isVisibleTo(&form));
    EXPECT_EQ(server.asked, QStringList{QStringLiteral("/to-file")});
}

TEST_F(Advert, APageOpensNoPopUp) {
    ASSERT_TRUE(Navigate(server.Url("/popup").toStdString()));
    QSignalSpy nothing(&browser, &AdvertBrowser::Failed);
    nothing.wait(1500);  // time for the page's script to try
    EXPECT_FALSE(server.asked.contains(QStringLiteral("/opened")));
    EXPECT_EQ(browser.View()->property("url").toUrl().path(), QStringLiteral("/popup"));
    int webViews = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QWebEngineView")) ++webViews;
    EXPECT_EQ(webViews, 0);  // ours lies inside the table
}

TEST_F(Advert, ADeadRendererHidesTheBrowserAndTheTableGoesOn) {
    ASSERT_TRUE(Navigate(server.Url("/ad").toStdString()));
    const qint64 pid = browser.RendererPid();
    ASSERT_GT(pid, 0);
    QSignalSpy gone(&browser, &AdvertBrowser::RendererGone);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(gone.wait(15000));
    EXPECT_FALSE(form.WebBrowser1->isVisibleTo(&form));
    form.NewGameReset();  // the table still works
    // A later address loads again in a fresh renderer.
    state.Table.AdvertFailed = false;
    EXPECT_TRUE(Navigate(server.Url("/ad").toStdString()));
}

TEST_F(Advert, WithoutAUsableModuleNoPageShowsAndTheTableGoesOn) {
    const QString notAModule = QCoreApplication::applicationFilePath();
    for (const QString& path :
         {QStringLiteral("/nonexistent/qintar_advert.so"), QStringLiteral("qintar_advert.so"), notAModule, QString()}) {
        GameState s;
        MainForm f(s.View);
        AdvertBrowser b(f, s.Table, path);
        QSignalSpy failed(&b, &AdvertBrowser::Failed);
        b.ShowAdvert(server.Url("/ad").toStdString(), Recorder(s));
        EXPECT_EQ(failed.size(), 1) << path.toStdString();
        EXPECT_TRUE(s.Table.AdvertFailed) << path.toStdString();
        EXPECT_EQ(b.View(), nullptr) << path.toStdString();
        EXPECT_FALSE(f.WebBrowser1->isVisibleTo(&f)) << path.toStdString();
        b.ShowAdvert(server.Url("/ad").toStdString(), Recorder(s));  // a later address: still no page, no crash
        EXPECT_EQ(failed.size(), 2) << path.toStdString();
    }
    EXPECT_TRUE(server.asked.isEmpty());
}

}  // namespace
}  // namespace qintar
