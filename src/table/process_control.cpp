#include "table/process_control.h"

#include "desktop/design_fonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSpacerItem>

#include <cstdio>
#include <cstdlib>
#include <iostream>

// In the sanitizer build the end of the process runs the leak check that a
// normal return from main would run, so a whole client run is checked.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QINTAR_LEAK_CHECK_AT_END 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QINTAR_LEAK_CHECK_AT_END)
#define QINTAR_LEAK_CHECK_AT_END 1
#endif
#ifdef QINTAR_LEAK_CHECK_AT_END
#include <sanitizer/lsan_interface.h>
#endif

namespace qintar {

namespace {
// What a window frame puts beside the title: its icon and three buttons, with room to spare.
constexpr int kFrameButtonsWidth = 160;
}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& title, QWidget* owner) {
    InstallDesignFonts();  // a message box at start-up comes before the table's layout
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString::fromStdString(title),
                                             QString::fromStdString(text), QMessageBox::NoButton, owner);
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    // A box that no window of the program keeps in front (before the table is shown, or while it is away) stands
    // on top, as the topmost windows do: it waits for an OK, and another copy's topmost notice would hide it.
    if (owner == nullptr) box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // A box only as wide as a short text leaves the frame too little room for the title.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const QString shownTitle = title.empty() ? QCoreApplication::applicationName() : QString::fromStdString(title);
    const int width = QFontMetrics(titleFont).horizontalAdvance(shownTitle) + kFrameButtonsWidth;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

void ShowMessageBox(const std::string& text, const std::string& title, QWidget* owner) {
    std::cerr << (title.empty() ? text : title + ": " + text) << std::endl;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    // A minimised or hidden owner would take the box out of sight with it.
    if (owner != nullptr && (!owner->isVisible() || owner->isMinimized())) owner = nullptr;
    MakeMessageBox(text, title, owner)->exec();
}

void ShowNoticeBox(const std::string& text, std::function<void()> closed, QWidget* owner) {
    std::cerr << text << std::endl;
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (closed) closed();
        return;
    }
    if (owner != nullptr && (!owner->isVisible() || owner->isMinimized())) owner = nullptr;
    QMessageBox* box = MakeMessageBox(text, "", owner).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    if (closed) QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)] { closed(); });
    box->show();
}

ProcessControl::ProcessControl(QWidget* owner)
    : end_([] {
          std::fflush(nullptr);
#ifdef QINTAR_LEAK_CHECK_AT_END
          __lsan_do_leak_check();  // a leak ends the process with the sanitizer's exit code
#endif
          std::_Exit(0);
      }),
      owner_(owner) {
}

void ProcessControl::EndProcess() {
    if (beforeEnd_) beforeEnd_();
    if (end_) end_();
}

}  // namespace qintar
