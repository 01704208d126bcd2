// The client's start-up as the program runs it, between the scripted game
// server and a lobby window of the test's own: the table window's pictures
// decoded ahead, and what start-up leaves until its login is out (the sound's
// start, the table picture), all there when the table opens at the fifth
// seated player, or soon after start-up where no login goes out.
#include "app/client_hosts.h"
#include "services/picture_resources.h"
#include "support/process_helpers.h"
#include "support/scripted_client.h"
#include "table/picture_read_ahead.h"

#include <QEvent>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qintar {
namespace {

using testing::kFiveSeated;
using testing::kLoginAccepted;
using testing::WaitUntil;

// Counts the times a widget is painted.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return QObject::eventFilter(watched, event);
    }
};

class StartupTableTest : public testing::ScriptedClientTest {
protected:
    // The server plays the scenario; the client starts against it on a line with this proxy type, the table
    // window's pictures read ahead as the program reads them.
    StartupOutcome Start(const std::string& scenario, const char* proxyType = "0") {
        std::string error;
        auto steps = tools::ParseScenario(scenario, error);
        EXPECT_TRUE(steps) << error;
        if (steps) server.Run(*steps);
        return client.Start(
            "alice$T0KEN$127.0.0.1$" + std::to_string(server.Port()) + "$北京$" + proxyType + "$$0$$$0$$$",
            std::make_unique<PictureReadAhead>(MainForm::StartPictures(PrimaryScreenSize())));
    }
};

TEST_F(StartupTableTest, AtTheFifthPlayerTheTableOpensDrawnOnItsPicturesWithTheBackgroundLoopPlaying) {
    MainForm& form = app.Form;
    const PaintCount tablePaints(*form.pic1);
    ASSERT_EQ(Start(std::string(kLoginAccepted) + kFiveSeated + "wait 600000\n"), StartupOutcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return app.State.Table.PlayersPresent == 5; }));
    ASSERT_FALSE(form.isMinimized());

    // Heard as the table opens: the background loop, asked for once the login was out.
    const SoundStatus sound = app.Sound.Status();
    EXPECT_TRUE(sound.deviceOpen);
    EXPECT_EQ(sound.mainFile, app.Sound.MusicLoopFile());

    // Seen: the table drawn, on the table picture for its scale (not the plain felt of a missing one) ...
    ASSERT_TRUE(WaitUntil([&] { return tablePaints.count > 0; }));
    QImage drawn(form.pic1->size(), QImage::Format_RGB32);
    form.pic1->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());  // the surface alone
    const QImage picture =
        DesignPicture(app.State.View.ScreenScaleX < 1.0 ? QStringLiteral("table_bg_small") : QStringLiteral("table_bg"))
            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    const QRect both = picture.rect() & drawn.rect();  // the picture stands at the surface's corner
    for (const QPoint at : {both.topLeft() + QPoint(3, 3), both.center(), both.bottomRight() - QPoint(3, 3)})
        EXPECT_EQ(drawn.pixel(at), picture.pixel(at)) << at.x() << "," << at.y();
    // ... and the design's pictures on its frame, strips, bars and buttons.
    EXPECT_FALSE(form.windowIcon().isNull());
    for (ImageControl* control :
         {form.imgDilan, form.img_LDinglan, form.img_MDinglan, form.img_RDinglan, form.ImageML, form.ImageMR,
          form.imgLocation, form.imgAd2, form.Bird, form.ImgKuang[1], form.Time_Img, form.ImgShow[1], form.PicLocal[0],
          form.PicLocal[2], form.OK[0], form.ImCmd[0], form.ImCmd[7], form.AnNiu[1], form.Operation[0]})
        EXPECT_TRUE(control->HasPicture()) << control->objectName().toStdString();
}

TEST_F(StartupTableTest, WhereNoLoginGoesOutTheBackgroundLoopStartsAllTheSame) {
    // A proxy type of neither kind: start-up completes, and no connection is made until the lobby orders one.
    ASSERT_EQ(Start("wait 600000\n", "3"), StartupOutcome::Started);
    ASSERT_TRUE(WaitUntil([&] { return app.Sound.Status().mainFile == app.Sound.MusicLoopFile(); }));
    EXPECT_TRUE(app.Sound.Status().deviceOpen);
    EXPECT_EQ(Connections(), 0);
}

}  // namespace
}  // namespace qintar
