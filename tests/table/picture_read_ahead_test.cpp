// Start-up's pictures read ahead: the window thread takes each design picture the thread decoded, waits for one it
// is decoding, decodes itself one the thread has not reached (which the thread then passes by), and after the hand-
// over finds the rest kept. The thread's decoder here gives marked pictures and can be held at a name, so what the
// window shows tells who decoded it.
#include "table/picture_read_ahead.h"

#include "table/design_picture.h"
#include "table/main_form.h"

#include <gtest/gtest.h>

#include <QPixmapCache>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qintar {
namespace {

// Real design pictures, none of them larger than 64 pixels a side: a marked picture (a square of 200 pixels) is
// told apart from the real one by its size.
const QString kFirst = QStringLiteral("frame_close_normal");
const QString kSecond = QStringLiteral("frame_min_normal");
const QString kThird = QStringLiteral("frame_close_hover");

// The thread's decoder: a marked picture per name, counted; a name can be held until released.
class MarkingDecoder {
public:
    explicit MarkingDecoder(QString held = QString()) : held_(std::move(held)) {}

    PictureReadAhead::DesignDecoder Decoder() {
        return [this](const QString& name) {
            std::unique_lock<std::mutex> lock(m_);
            ++decoded_[name];
            if (name == held_) {
                holding_ = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return released_; });
            }
            QImage marked(kMarkedSide, kMarkedSide, QImage::Format_ARGB32_Premultiplied);
            marked.fill(Qt::magenta);
            return marked;
        };
    }
    // Waits until the thread holds at the held name (the cap only ends a broken test).
    bool WaitHolding() {
        std::unique_lock<std::mutex> lock(m_);
        return changed_.wait_for(lock, std::chrono::minutes(3), [&] { return holding_; });
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(m_);
        released_ = true;
        changed_.notify_all();
    }
    int Decoded(const QString& name) {
        const std::lock_guard<std::mutex> lock(m_);
        return decoded_[name];
    }

    static constexpr int kMarkedSide = 200;

private:
    std::mutex m_;
    std::condition_variable changed_;
    std::map<QString, int> decoded_;
    QString held_;
    bool holding_ = false;
    bool released_ = false;
};

PictureList Designs(std::initializer_list<QString> names) {
    PictureList list;
    for (const QString& name : names) list.Pictures.push_back({.DesignName = name, .ResId = 0});
    return list;
}

bool Marked(const QPixmap& picture) { return picture.width() == MarkingDecoder::kMarkedSide; }

class PictureReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override { QPixmapCache::clear(); }
    void TearDown() override { QPixmapCache::clear(); }
};

// Each design picture on the list is decoded once, by the thread: the window takes the thread's picture, waiting for
// the one the thread is decoding, and after the hand-over finds the one nobody asked for kept.
TEST_F(PictureReadAheadTest, TheWindowTakesWhatTheThreadDecodedOnce) {
    MarkingDecoder decoder(kSecond);
    PictureReadAhead ahead(Designs({kFirst, kSecond, kThird}), decoder.Decoder());
    ASSERT_TRUE(decoder.WaitHolding());
    EXPECT_TRUE(Marked(DesignPixmap(kFirst))) << "decoded again where the window wanted it";
    std::thread release([&] { decoder.Release(); });
    EXPECT_TRUE(Marked(DesignPixmap(kSecond))) << "the picture being decoded was not waited for";
    release.join();
    ahead.HandOverAll();
    EXPECT_TRUE(Marked(DesignPixmap(kThird))) << "not kept at the hand-over";
    for (const QString& name : {kFirst, kSecond, kThird}) EXPECT_EQ(decoder.Decoded(name), 1) << name.toStdString();
}

// A picture the thread has not reached is not waited for: the window decodes it itself, and the thread passes it by.
// A name not on the list, or asked for after the hand-over, is the window's own too.
TEST_F(PictureReadAheadTest, APictureTheThreadHasNotReachedIsTheWindowsOwn) {
    MarkingDecoder decoder(kFirst);
    PictureReadAhead ahead(Designs({kFirst, kSecond}), decoder.Decoder());
    ASSERT_TRUE(decoder.WaitHolding());
    const QPixmap own = DesignPixmap(kSecond);
    EXPECT_FALSE(own.isNull());
    EXPECT_FALSE(Marked(own));
    EXPECT_FALSE(Marked(DesignPixmap(kThird)));
    decoder.Release();
    ahead.HandOverAll();
    EXPECT_EQ(decoder.Decoded(kSecond), 0);
    EXPECT_EQ(decoder.Decoded(kThird), 0);
    QPixmapCache::clear();
    EXPECT_FALSE(Marked(DesignPixmap(kFirst))) << "still given after the hand-over";
}

// What start-up reads ahead for either screen: every design picture exists, the hand cursor the windows take as they
// are built comes first, and the table picture for the screen's scale last.
TEST_F(PictureReadAheadTest, StartUpReadsTheCursorFirstAndTheTablePictureLast) {
    for (const auto& [screen, table] : {std::pair{QSize(1024, 768), QStringLiteral("table_bg")},
                                        std::pair{QSize(800, 600), QStringLiteral("table_bg_small")}}) {
        const PictureList list = MainForm::StartPictures(screen);
        ASSERT_FALSE(list.Pictures.empty());
        EXPECT_EQ(list.Pictures.front().DesignName, QStringLiteral("cursor_hand"));
        EXPECT_EQ(list.Pictures.back().DesignName, table);
        std::vector<QString> names;
        for (const PictureToRead& p : list.Pictures) {
            if (p.DesignName.isEmpty()) {
                EXPECT_GT(p.ResId, 0);
                continue;
            }
            EXPECT_FALSE(DesignPicture(p.DesignName).isNull()) << p.DesignName.toStdString();
            names.push_back(p.DesignName);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a picture listed twice";
    }
}

}  // namespace
}  // namespace qintar
