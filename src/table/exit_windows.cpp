#include "table/exit_windows.h"

#include "desktop/front_window.h"
#include "desktop/window_effects.h"
#include "services/image_res_ids.h"
#include "table/design_picture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace qintar {

namespace {
const QColor kExitTextColour(255, 230, 160);

QLabel* MakeText(QWidget* parent, const QString& text, const QRect& place, int pointSize) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // texts from the server are never markup
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setGeometry(place);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kExitTextColour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

ImageControl* MakeButton(QWidget* parent, const QRect& place) {
    auto* button = new ImageControl(parent);
    button->SetStretch(true);
    button->setGeometry(place);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
}  // namespace

ExitWindow::ExitWindow(const ImageResIdTables& ids, QWidget* parent)
    : DesignWindow(QStringLiteral("exit_bg"), QStringLiteral("退出"), parent) {
    Label2 = MakeText(this, QString::fromUtf8(kExitInGameWarning), {10, 42, 280, 24}, 10);
    Label1 = MakeText(this, QString::fromUtf8(kExitQuestion), {10, 70, 280, 28}, 12);
    pbCloseMe = MakeButton(this, {70, 115, 65, 30});
    pbCancel = MakeButton(this, {165, 115, 65, 30});
    pbCloseMe->LoadPicture(ids.DialogButtonResIds[0]);
    pbCancel->LoadPicture(ids.DialogButtonResIds[2]);
    Label2->hide();
}

void ExitWindow::keyPressEvent(QKeyEvent* event) {
    if (keyTarget_ == nullptr) {
        DesignWindow::keyPressEvent(event);
        return;
    }
    QCoreApplication::sendEvent(keyTarget_, event);
}

OtherExitWindow::OtherExitWindow(QWidget* parent)
    : DesignWindow(QStringLiteral("other_exit_bg"), QStringLiteral("退出"), parent) {
    Label1 = MakeText(this, QString(), {20, 42, 300, 84}, 11);
    imgOK = MakeButton(this, {85, 136, 70, 30});
    imgCancel = MakeButton(this, {185, 136, 70, 30});
    imgOK->SetPicture(DesignPixmap(QStringLiteral("other_exit_ok")));
    imgCancel->SetPicture(DesignPixmap(QStringLiteral("other_exit_cancel")));
}

ExitWindows::~ExitWindows() = default;

void ExitWindows::LoadExit() {
    if (exit_) return;
    exit_ = std::make_unique<ExitWindow>(ids_, &table_);
    exit_->SetKeyTarget(surface_ != nullptr ? surface_ : &table_);
    // Shown, it leaves the keyboard with the table.
    ShowWithoutActivating(exit_.get());
    QObject::connect(exit_->pbCancel, &ImageControl::Clicked, exit_.get(), [this] {
        // Closed from the event loop: the click's own window must outlive it.
        QTimer::singleShot(0, [this] { exit_.reset(); });
    });
    QObject::connect(exit_->pbCloseMe, &ImageControl::Clicked, exit_.get(), [this] {
        QTimer::singleShot(0, [this] {
            if (exitConfirmed_) exitConfirmed_();
            exit_.reset();
        });
    });
}

void ExitWindows::PlaceExit() {
    if (surface_ == nullptr) {
        exit_->CentreOver(&table_);
        return;
    }
    // The table's corner plus half of what the surface's place and size
    // leave beside the dialog, as the window's own units count them: the
    // surface's middle when it fills the window, half a frame strip up and
    // to the left of it on a framed window.
    const QRect table = table_.isMinimized() ? table_.normalGeometry() : table_.frameGeometry();
    const QPoint inTable =
        surface_->mapTo(&table_, QPoint(0, 0)) + (table_.geometry().topLeft() - table_.frameGeometry().topLeft());
    const QSize area = surface_->size();
    exit_->move(table.left() + (inTable.x() + area.width() - exit_->width()) / 2,
                table.top() + (inTable.y() + area.height() - exit_->height()) / 2);
}

void ExitWindows::ToggleExitDialog(bool warning, bool topmost) {
    if (exit_ && exit_->isVisible()) {
        exit_->hide();
        return;
    }
    LoadExit();
    if (topmost) exit_->SetTopMost(true);
    PlaceExit();
    exit_->Label2->setVisible(warning);
    exit_->show();
    RaiseWindow(exit_.get());
}

void ExitWindows::CloseExitConfirmation() {
    if (exit_ && exit_->isVisible()) CloseExit();
}

void ExitWindows::HideExit() {
    if (exit_) exit_->hide();
}

void ExitWindows::CloseExit() {
    // A window whose own click is being handled goes once that click returns.
    if (exit_) exit_.release()->deleteLater();
}

void ExitWindows::ShowOtherExit(const std::string& text) {
    if (!otherExit_) {
        otherExit_ = std::make_unique<OtherExitWindow>(&table_);
        // The front window of the client while it shows, whatever the table's windows do afterwards.
        new FrontWindow(*otherExit_);
        for (ImageControl* button : {otherExit_->imgOK, otherExit_->imgCancel}) {
            QObject::connect(button, &ImageControl::Clicked, otherExit_.get(), [this] {
                QTimer::singleShot(0, [this] {
                    if (otherExitChosen_) otherExitChosen_();
                    otherExit_.reset();
                });
            });
        }
    }
    otherExit_->Label1->setText(QString::fromStdString(text));
    otherExit_->SetTopMost(true);
    otherExit_->CentreOver(&table_);
    otherExit_->show();
}

void ExitWindows::UnloadExitWindows() {
    CloseExit();
    if (otherExit_) otherExit_.release()->deleteLater();
}

}  // namespace qintar
