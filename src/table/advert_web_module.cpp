// The advertisement browser's web engine, built as a module of its own: the
// table loads it from the program folder only when a login reply names an
// address. Every navigation is checked here, in the page.
#include "table/advert_module.h"

#include <QObject>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

// The engine's own set-up of the drawing context it shares with the windows. Qt runs it as the program starts when
// the engine is linked into the program; loaded later, the module runs it before its first page.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}  // namespace QtWebEngineCore

namespace qintar {

namespace {

// Every request of the page: only the web's own schemes (and the page's inline data) go out.
class AdvertRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString scheme = info.requestUrl().scheme().toLower();
        const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("data") || scheme == QLatin1String("blob");
        if (!allowed) info.block(true);
    }
};

// The page: navigations (redirects included) only to http and https, and no new windows.
class AdvertPage final : public QWebEnginePage {
public:
    AdvertPage(QWebEngineProfile* profile, AdvertPageEvents& events) : QWebEnginePage(profile), events_(events) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (AdvertAddressLoadable(url)) return true;
        if (isMainFrame) events_.PageFailed();
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    AdvertPageEvents& events_;
};

class WebView final : public AdvertWebView {
public:
    explicit WebView(AdvertPageEvents& events) {
        // A profile of its own that keeps nothing on disk.
        profile_ = new QWebEngineProfile();
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile_->setUrlRequestInterceptor(&filter_);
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

        view_ = new QWebEngineView();
        page_ = new AdvertPage(profile_, events);
        QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, page_,
                         [page = page_](const QUrl& origin, QWebEnginePage::Feature feature) {
                             page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                         });
        QObject::connect(page_, &QWebEnginePage::loadingChanged, page_, [&events](const QWebEngineLoadingInfo& info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400)
                    events.PageFailed();
                else
                    events.PageLoaded();
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus: events.PageFailed(); break;
            default: break;
            }
        });
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, page_,
                         [&events](QWebEnginePage::RenderProcessTerminationStatus, int) { events.RendererGone(); });
        view_->setPage(page_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->setFocusPolicy(Qt::NoFocus);
    }

    ~WebView() override {
        // The view may already be gone with the window it was laid into; the page goes before its profile.
        delete view_.data();
        delete page_.data();
        delete profile_;
    }

    QWidget* Widget() override { return view_; }
    qint64 RendererPid() const override { return page_ != nullptr ? page_->renderProcessPid() : 0; }
    void Load(const QUrl& url) override {
        if (page_ != nullptr && AdvertAddressLoadable(url)) page_->load(url);
    }

private:
    AdvertRequestFilter filter_;
    QWebEngineProfile* profile_ = nullptr;
    QPointer<AdvertPage> page_;
    QPointer<QWebEngineView> view_;
};

}  // namespace

class AdvertWebModule final : public QObject, public AdvertModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINTAR_ADVERT_MODULE_IID)
    Q_INTERFACES(qintar::AdvertModule)
public:
    std::unique_ptr<AdvertWebView> MakeView(AdvertPageEvents& events) override {
        if (!initialized_) {
            QtWebEngineCore::initialize();
            initialized_ = true;
        }
        return std::make_unique<WebView>(events);
    }

private:
    bool initialized_ = false;
};

}  // namespace qintar

#include "advert_web_module.moc"
