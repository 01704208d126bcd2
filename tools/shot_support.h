// What the screenshot tools share: the opening of their main, the table
// window started for a screen, the table's picture with the windows that
// stand over it, and writing a picture with a line saying so.
#pragma once

#include "desktop/window_effects.h"
#include "session/resets.h"
#include "table/chat/table_chat.h"
#include "table/main_form.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qintar::shots {

// The opening of a screenshot tool's main: the offscreen platform unless
// another one is set, the application, and the output folder named by the
// first argument, made. Without that argument it prints the usage line and
// `OutDir` stays empty: main then returns 2.
class ShotApplication {
public:
    ShotApplication(int& argc, char** argv, const char* usage) : app_(Offscreen(argc), argv) {
        if (argc < 2) {
            std::fprintf(stderr, "usage: %s\n", usage);
            return;
        }
        OutDir = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(OutDir);
    }

    QString OutDir;

private:
    static int& Offscreen(int& argc) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return argc;
    }

    QApplication app_;
};

// The chat's voice clips in a picture: none play.
class QuietVoice final : public ChatVoice {
public:
    void PlayVoice(const QString&, int) override {}
    void PlayOwnClip(const QString&) override {}
};

// The table window as start-up leaves it for a screen of that size, reset for
// a new hand; `state` is the one the window draws.
inline void StartTable(MainForm& form, GameState& state, QSize screen) {
    ResetTableState(state);
    StartTableWindow(form, state.View, screen);
    ResetHandState(state, state.View);
    form.NewGameReset();
}

// The table window's picture with every shown top-level window drawn where it
// stands, with its opacity and its shape.
inline QImage Composite(QWidget& table, const std::vector<QWidget*>& windows) {
    QImage image = table.grab().toImage();
    QPainter p(&image);
    for (QWidget* w : windows) {
        if (w == nullptr || !w->isVisible()) continue;
        const QPoint at = w->pos() - table.pos();
        p.save();
        p.setOpacity(WindowAlpha(w));
        const QRegion shape = WindowShape(w);
        if (!shape.isEmpty()) p.setClipRegion(shape.translated(at));
        p.drawPixmap(at, w->grab());
        p.restore();
    }
    return image;
}

inline bool Save(const QImage& image, const QString& path) {
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace qintar::shots
