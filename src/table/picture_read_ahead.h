// Pictures decoded ahead of their first use on a thread of their own: the
// table window's, while the program builds its windows and before start-up
// lays the window out. The thread only reads the embedded pictures into images
// (no widget, no pixmap): the design pictures into images of its own, the
// resource pictures into the cache ResourceImage reads from. The window thread
// takes the design pictures in two parts, each once the thread has decoded it,
// and keeps them as the pixmaps DesignPixmap gives: first what the window's
// layout shows, then, once the thread has ended, what shows only when the
// window is drawn. The object waits for the thread at the latest when it goes.
// A picture not read ahead is read where it is first shown, as always.
#pragma once

#include <QImage>
#include <QString>

#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace qintar {

struct PictureList {
    // Decoded first, in this order, and handed over by HandOverFirst.
    std::vector<int> ResIds;
    std::vector<QString> DesignNames;
    // Decoded after them and handed over by HandOverAll.
    std::vector<QString> LaterDesignNames;
};

class PictureReadAhead final {
public:
    explicit PictureReadAhead(PictureList pictures);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // On the window thread: waits until the thread has decoded the first part, then keeps it.
    void HandOverFirst();
    // On the window thread: waits for the thread's end, then keeps what is left. Later calls of either do nothing.
    void HandOverAll();

private:
    using Decoded = std::vector<std::pair<QString, QImage>>;

    Decoded first_;  // the thread's until firstDone_ is ready
    Decoded later_;  // the thread's until it has ended
    std::promise<void> firstDecoded_;
    std::future<void> firstDone_ = firstDecoded_.get_future();
    std::thread thread_;
};

}  // namespace qintar
