#include "table/picture_read_ahead.h"

#include "services/picture_resources.h"
#include "table/design_picture.h"

namespace qintar {

namespace {

void Keep(std::vector<std::pair<QString, QImage>>& decoded) {
    for (auto& [name, image] : decoded)
        if (!image.isNull()) KeepDesignPixmap(name, std::move(image));
    decoded.clear();
}

}  // namespace

PictureReadAhead::PictureReadAhead(PictureList pictures)
    : thread_([this, pictures = std::move(pictures)] {
          for (int id : pictures.ResIds) ResourceImage(id);
          for (const QString& name : pictures.DesignNames) first_.emplace_back(name, DesignPictureForPixmap(name));
          firstDecoded_.set_value();
          for (const QString& name : pictures.LaterDesignNames) later_.emplace_back(name, DesignPictureForPixmap(name));
      }) {}

PictureReadAhead::~PictureReadAhead() {
    if (thread_.joinable()) thread_.join();
}

void PictureReadAhead::HandOverFirst() {
    if (!firstDone_.valid()) return;
    firstDone_.get();
    Keep(first_);
}

void PictureReadAhead::HandOverAll() {
    HandOverFirst();
    if (!thread_.joinable()) return;
    thread_.join();
    Keep(later_);
}

}  // namespace qintar
