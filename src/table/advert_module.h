// What the advertisement browser asks of the web engine, and the module that
// carries the engine. The table loads the module from the program folder on
// the first advertisement address, so a table without one never loads the web
// engine and its libraries; without the module it shows no page.
#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <memory>

class QWidget;

namespace qintar {

// The file name of the module beside the program.
inline constexpr const char* kAdvertModuleFile = "qintar_advert.so";

// An address the browser may load: http or https with a host and no user
// name or password. Checked before a navigation and on every navigation the
// page itself makes (redirects, links, scripts).
inline bool AdvertAddressLoadable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}

// What the page tells the browser.
class AdvertPageEvents {
public:
    virtual ~AdvertPageEvents() = default;
    virtual void PageLoaded() = 0;    // the document is complete
    virtual void PageFailed() = 0;    // the navigation failed, the server answered with an error, or it was refused
    virtual void RendererGone() = 0;  // the page's process ended
};

// One web view with its page: http and https only, no pop-up windows, no
// downloads, no local files, no plug-ins, nothing kept on disk.
class AdvertWebView {
public:
    virtual ~AdvertWebView() = default;
    // The view, to be laid into the browser's place; it stays owned here.
    virtual QWidget* Widget() = 0;
    // Loads an address that AdvertAddressLoadable accepts.
    virtual void Load(const QUrl& url) = 0;
    // The page's process, 0 while there is none.
    virtual qint64 RendererPid() const = 0;
};

// The module's entry: a Qt plug-in object implementing this interface.
class AdvertModule {
public:
    virtual ~AdvertModule() = default;
    // A view whose page reports to events, which must outlive it.
    virtual std::unique_ptr<AdvertWebView> MakeView(AdvertPageEvents& events) = 0;
};

}  // namespace qintar

#define QINTAR_ADVERT_MODULE_IID "org.qintar.AdvertModule/1"
Q_DECLARE_INTERFACE(qintar::AdvertModule, QINTAR_ADVERT_MODULE_IID)
