#include "table/advert_browser.h"

#include "table/main_form.h"

#include <QLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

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

bool WebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

// Every request of the page: only the web's own schemes (and the page's inline data) go out.
class AdvertRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme().toLower();
        const bool allowed =
            WebScheme(info.requestUrl()) || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
        if (!allowed) info.block(true);
    }
};

// The page: navigations (redirects included) only to http and https, and no new windows.
class AdvertPage final : public QWebEnginePage {
public:
    AdvertPage(QWebEngineProfile* profile, AdvertBrowser& browser) : QWebEnginePage(profile), browser_(browser) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (AdvertBrowser::Loadable(url)) return true;
        if (isMainFrame) browser_.NavigateError();
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    AdvertBrowser& browser_;
};

AdvertBrowser::AdvertBrowser(MainForm& form, GameState& state) : form_(form), state_(state) {}

AdvertBrowser::~AdvertBrowser() {
    // The page goes before its profile.
    delete view_;
    delete page_;
    delete profile_;
}

bool AdvertBrowser::Loadable(const QUrl& url) {
    return url.isValid() && WebScheme(url) && !url.host().isEmpty() && url.userInfo().isEmpty();
}

void AdvertBrowser::ShowAdvert(const std::string& url) {
    if (url.empty()) return;
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!Loadable(address) || !EngineCanStart()) {
        NavigateError();
        return;
    }
    MakeView();
    page_->load(address);
    form_.WebBrowser1->show();
}

void AdvertBrowser::MakeView() {
    if (view_ != nullptr) return;
    // A profile of its own that keeps nothing on disk.
    profile_ = new QWebEngineProfile();
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    filter_ = std::make_unique<AdvertRequestFilter>();
    profile_->setUrlRequestInterceptor(filter_.get());
    QObject::connect(profile_, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });

    QWebEngineSettings* s = profile_->settings();
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);

    page_ = new AdvertPage(profile_, *this);
    QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, page_,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page_->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page_, &QWebEnginePage::loadingChanged, this, &AdvertBrowser::OnLoading);
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, this,
                     [this](QWebEnginePage::RenderProcessTerminationStatus, int) {
                         // The page's process is gone; the table goes on without it.
                         form_.WebBrowser1->hide();
                         emit RendererGone();
                     });

    view_ = new QWebEngineView();
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setFocusPolicy(Qt::NoFocus);
    form_.WebBrowser1->layout()->addWidget(view_);
}

void AdvertBrowser::OnLoading(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400) {
            NavigateError();
        } else {
            DocumentComplete();
        }
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus: NavigateError(); break;
    default: break;
    }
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
    state_.AdvertFailed = true;
    emit Failed();
}

}  // namespace qintar
