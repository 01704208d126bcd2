// The advertisement browser `WebBrowser1`: a small web view in the lower right
// corner of the table, over the picture `Bird`, showing the page the login
// reply names. It loads only http and https addresses, opens no pop-up
// windows, reads no local files and runs no plug-ins. The web engine is made
// on the first address, so a table without an advertisement carries none of it.
#pragma once

#include "core/game_state.h"
#include "session/window_ports.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace qintar {

class MainForm;
class AdvertPage;
class AdvertRequestFilter;

class AdvertBrowser final : public QObject, public AdvertPort {
    Q_OBJECT
public:
    AdvertBrowser(MainForm& form, GameState& state);
    ~AdvertBrowser() override;

    // AdvertPort: navigates and makes the browser visible. An address the
    // browser may not load counts as a failed navigation.
    void ShowAdvert(const std::string& url) override;

    // An address the browser may load: http or https with a host.
    static bool Loadable(const QUrl& url);

    // The browser's events.
    void DocumentComplete();
    void NavigateError();

    // The web view; null until the first address.
    QWebEngineView* View() const { return view_; }

signals:
    void Completed();     // a page has loaded
    void Failed();        // a navigation failed or was refused
    void RendererGone();  // the page's renderer ended: the browser is hidden

private:
    void MakeView();
    void OnLoading(const QWebEngineLoadingInfo& info);

    MainForm& form_;
    GameState& state_;
    QWebEngineProfile* profile_ = nullptr;
    std::unique_ptr<AdvertRequestFilter> filter_;
    AdvertPage* page_ = nullptr;
    QWebEngineView* view_ = nullptr;
};

}  // namespace qintar
