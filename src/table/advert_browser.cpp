#include "table/advert_browser.h"

#include "table/main_form.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QPluginLoader>

#include <unistd.h>

namespace qintar {

namespace {

// The engine's sandbox refuses to start as root unless it is switched off on
// purpose; without it the engine would end the whole program.
bool EngineCanStart() {
    if (geteuid() != 0) return true;
    if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1") return true;
    return qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

}  // namespace

AdvertBrowser::AdvertBrowser(MainForm& form, const TableState& state, QString modulePath)
    : form_(form), state_(state), modulePath_(std::move(modulePath)) {}

AdvertBrowser::~AdvertBrowser() = default;

QString AdvertBrowser::ProgramModulePath() {
    // The folder of the running program itself, never one named by the environment or the command line.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kAdvertModuleFile);
}

QWidget* AdvertBrowser::View() const { return view_ ? view_->Widget() : nullptr; }

void AdvertBrowser::ShowAdvert(const std::string& url, std::function<void()> failed) {
    if (url.empty()) return;
    failed_ = std::move(failed);
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!Loadable(address) || !EngineCanStart() || !MakeView()) {
        NavigateError();
        return;
    }
    view_->Load(address);
    form_.WebBrowser1->show();
}

bool AdvertBrowser::MakeView() {
    if (view_ != nullptr) return true;
    if (!moduleTried_) {
        moduleTried_ = true;
        // Only an absolute path is loaded as it stands; the loader never searches for the file.
        if (QFileInfo(modulePath_).isAbsolute()) {
            // The engine shares the windows' drawing contexts; set only now, so that a table without an
            // advertisement makes no such context (with a display that loads the whole OpenGL driver).
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
            QPluginLoader loader(modulePath_);
            module_ = qobject_cast<AdvertModule*>(loader.instance());
            if (module_ == nullptr) qWarning("No advertisement page: %s", qPrintable(loader.errorString()));
        }
    }
    if (module_ == nullptr) return false;
    view_ = module_->MakeView(events_);
    if (view_ == nullptr || view_->Widget() == nullptr) {
        view_.reset();
        return false;
    }
    form_.WebBrowser1->layout()->addWidget(view_->Widget());
    return true;
}

void AdvertBrowser::OnRendererGone() {
    // The page's process is gone; the table goes on without it.
    form_.WebBrowser1->hide();
    emit RendererGone();
}

void AdvertBrowser::DocumentComplete() {
    if (!state_.AdvertFailed) {
        const QRect bird = form_.Bird->geometry();
        form_.WebBrowser1->move(bird.left() + 2, bird.top() + 2);
        form_.WebBrowser1->show();
        form_.BringToFront(form_.WebBrowser1);
    }
    emit Completed();
}

void AdvertBrowser::NavigateError() {
    form_.WebBrowser1->hide();
    if (failed_) failed_();
    emit Failed();
}

}  // namespace qintar
