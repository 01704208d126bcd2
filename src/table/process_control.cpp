#include "table/process_control.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace qintar {

void ShowMessageBox(const std::string& text, const std::string& title, QWidget* owner) {
    std::cerr << (title.empty() ? text : title + ": " + text) << std::endl;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // A minimised or hidden owner would take the box out of sight with it.
    if (owner != nullptr && (!owner->isVisible() || owner->isMinimized())) owner = nullptr;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowNoticeBox(const std::string& text, std::function<void()> closed, QWidget* owner) {
    std::cerr << text << std::endl;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (closed) closed();
        return;
    }
    if (owner != nullptr && (!owner->isVisible() || owner->isMinimized())) owner = nullptr;
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), QString::fromStdString(text), QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    if (closed) QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
    box->show();
}

ProcessControl::ProcessControl(QWidget* owner)
    : end_([] {
          std::fflush(nullptr);
          std::_Exit(0);
      }),
      owner_(owner) {}

void ProcessControl::EndProcess() {
    if (end_) end_();
}

}  // namespace qintar
