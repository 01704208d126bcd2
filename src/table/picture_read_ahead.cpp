/*
 * Decodes the listed start-up pictures on a worker thread ahead of the window thread. Resource
 * pictures only warm the shared cache. Each design picture has an entry moving Waiting → Decoding
 * → Decoded, and becomes Gone once taken. While registered as the current supply, the window
 * thread takes pictures through Take. HandOverAll joins the thread and passes any untaken decoded
 * images on to KeepDesignPixmap.
 */
#include "table/picture_read_ahead.h"

#include "services/picture_resources.h"

#include <utility>

namespace qintar {

PictureReadAhead::PictureReadAhead(PictureList pictures)
    : PictureReadAhead(std::move(pictures), [](const QString& name) { return DesignPictureForPixmap(name); }) {}

PictureReadAhead::PictureReadAhead(PictureList pictures, DesignDecoder decode) {
    // Every design name gets its entry before the thread starts, so Take finds each listed name. A
    // duplicate name keeps a single entry, and its second turn in Decode skips it as no longer
    // Waiting.
    for (const PictureToRead& p : pictures.Pictures)
        if (!p.DesignName.isEmpty()) designs_.try_emplace(p.DesignName);
    // Registered before the thread starts, so every Take call can see each entry's stage.
    DesignPictureSupply::Current() = this;
    pictures_ =
        std::thread([this, pictures = std::move(pictures), decode = std::move(decode)] { Decode(pictures, decode); });
}

// Unregisters only while still current, then waits for the thread to finish.
PictureReadAhead::~PictureReadAhead() {
    if (DesignPictureSupply::Current() == this) DesignPictureSupply::Current() = nullptr;
    if (pictures_.joinable()) pictures_.join();
}

void PictureReadAhead::Decode(const PictureList& pictures, const DesignDecoder& decode) {
    for (const PictureToRead& p : pictures.Pictures) {
        if (p.DesignName.isEmpty()) {
            ResourceImage(p.ResId);  // into the cache the window thread reads
            continue;
        }
        {
            const std::lock_guard<std::mutex> guard(lock_);
            Picture& picture = designs_[p.DesignName];
            if (picture.At != Stage::Waiting) continue;  // taken already: the window thread decoded it
            picture.At = Stage::Decoding;
        }
        // Decoding runs outside the lock, so Take calls for other names are not held up by it.
        QImage image = decode(p.DesignName);
        {
            const std::lock_guard<std::mutex> guard(lock_);
            Picture& picture = designs_[p.DesignName];
            picture.Image = std::move(image);
            picture.At = Stage::Decoded;
        }
        decoded_.notify_all();
    }
}

QImage PictureReadAhead::Take(const QString& name) {
    std::unique_lock<std::mutex> held(lock_);
    const auto it = designs_.find(name);
    if (it == designs_.end()) return {};
    Picture& picture = it->second;
    // Only a picture in decoding makes the caller wait; Waiting and Decoded return at once.
    decoded_.wait(held, [&] { return picture.At != Stage::Decoding; });
    const Stage was = picture.At;
    picture.At = Stage::Gone;
    if (was != Stage::Decoded) return {};  // not reached yet: the caller decodes it, the thread passes it by
    return std::move(picture.Image);
}

void PictureReadAhead::HandOverAll() {
    // Runs once; later calls do nothing.
    if (handedOver_) return;
    handedOver_ = true;
    if (DesignPictureSupply::Current() == this) DesignPictureSupply::Current() = nullptr;
    // After the join no entry can change, so the map is read without the lock.
    if (pictures_.joinable()) pictures_.join();
    for (auto& [name, picture] : designs_) {
        // Images that failed to decode are dropped rather than kept.
        if (picture.At == Stage::Decoded && !picture.Image.isNull()) KeepDesignPixmap(name, std::move(picture.Image));
        picture.At = Stage::Gone;
        picture.Image = QImage();
    }
}

}  // namespace qintar
