// The table window's pictures decoded ahead of their first use on a thread of
// their own, while the client reads its line and builds its windows. The
// thread only reads the embedded pictures into images (no widget, no pixmap):
// the design pictures into images of their own, the resource pictures into the
// cache ResourceImage reads from (where the window thread waits for one the
// thread is decoding).
//
// From its construction until HandOverAll, the window thread's DesignPixmap
// takes a design picture on the list from here: decoded already, or waited for
// while the thread decodes it; one the thread has not reached yet the window
// thread decodes itself, and the thread passes it by. So no picture is decoded
// twice, and the window thread waits for none the thread has not begun. The
// object waits for its thread at the latest when it goes.
#pragma once

#include "table/design_picture.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qintar {

// One picture to read ahead: a design picture by name, or else a resource picture by id.
struct PictureToRead {
    QString DesignName;
    int ResId = 0;
};

struct PictureList {
    // Decoded in this order: first what the window shows first.
    std::vector<PictureToRead> Pictures;
};

class PictureReadAhead final : public DesignPictureSupply {
public:
    // Decodes a design picture by name, as DesignPictureForPixmap does.
    using DesignDecoder = std::function<QImage(const QString& name)>;

    // The window thread: starts the thread; DesignPixmap takes the design pictures from here on. Tests give a
    // decoder of their own.
    explicit PictureReadAhead(PictureList pictures);
    PictureReadAhead(PictureList pictures, DesignDecoder decode);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // The window thread: waits for the thread's end and keeps what no one took (the table picture, first drawn
    // when the window is restored) as the pixmaps DesignPixmap gives. DesignPixmap no longer asks here. Later calls
    // do nothing.
    void HandOverAll();

    // The window thread: the design picture by name if it is on the list and the thread has decoded it, or is
    // decoding it (then waited for); a null image when the caller is to decode it itself. Each is given once.
    QImage Take(const QString& name) override;

private:
    enum class Stage { Waiting, Decoding, Decoded, Gone };
    struct Picture {
        Stage At = Stage::Waiting;
        QImage Image;
    };

    void Decode(const PictureList& pictures, const DesignDecoder& decode);

    std::mutex lock_;
    std::condition_variable decoded_;
    std::map<QString, Picture> designs_;  // the design pictures on the list, by name
    std::thread pictures_;
    bool handedOver_ = false;
};

}  // namespace qintar
