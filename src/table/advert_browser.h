// The advertisement browser `WebBrowser1`: a small web view in the lower right
// corner of the table, over the picture `Bird`, showing the page the login
// reply names. It loads only http and https addresses, opens no pop-up
// windows, reads no local files and runs no plug-ins. The web engine lives in
// a module (advert_module.h) loaded from the program folder on the first
// address, so a table without an advertisement carries none of it; without
// the module no page shows.
#pragma once

#include "core/game_state.h"
#include "session/window_ports.h"
#include "table/advert_module.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace qintar {

class MainForm;

class AdvertBrowser final : public QObject, public AdvertPort {
    Q_OBJECT
public:
    // modulePath: the web engine's module, the program's own (ProgramModulePath) or, in tests, the one built.
    AdvertBrowser(MainForm& form, const TableState& state, QString modulePath);
    ~AdvertBrowser() override;

    // The module in the program's folder.
    static QString ProgramModulePath();

    // AdvertPort: navigates and makes the browser visible. An address the
    // browser may not load, or no module to load it with, counts as a failed
    // navigation. A failure is told to the last `failed` given; the session
    // records it, and a page that loads afterwards is not placed.
    void ShowAdvert(const std::string& url, std::function<void()> failed) override;

    // An address the browser may load: http or https with a host.
    static bool Loadable(const QUrl& url) { return AdvertAddressLoadable(url); }

    // The browser's events.
    void DocumentComplete();
    void NavigateError();

    // The web view; null until the first address is loaded.
    QWidget* View() const;
    // The page's process; 0 while there is none.
    qint64 RendererPid() const { return view_ ? view_->RendererPid() : 0; }

signals:
    void Completed();     // a page has loaded
    void Failed();        // a navigation failed or was refused
    void RendererGone();  // the page's renderer ended: the browser is hidden

private:
    // The page's events, passed on to the browser.
    class Events final : public AdvertPageEvents {
    public:
        explicit Events(AdvertBrowser& browser) : browser_(browser) {}
        void PageLoaded() override { browser_.DocumentComplete(); }
        void PageFailed() override { browser_.NavigateError(); }
        void RendererGone() override { browser_.OnRendererGone(); }

    private:
        AdvertBrowser& browser_;
    };

    bool MakeView();
    void OnRendererGone();

    MainForm& form_;
    const TableState& state_;
    std::function<void()> failed_;
    QString modulePath_;
    bool moduleTried_ = false;
    AdvertModule* module_ = nullptr;  // the module's own object; the module stays loaded
    Events events_{*this};
    std::unique_ptr<AdvertWebView> view_;
};

}  // namespace qintar
