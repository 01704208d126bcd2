/*
 * Opens the game connection the way the proxy type names and drops what an earlier connection
 * left; only the direct path arms the login for the main loop.
 */
#include "link/startup/start_connection.h"

namespace qintar {

void StartConnection(const LinkSettings& settings, LinkState& state, ConnectionHost& host) {
    if (settings.ProxyType == kProxyDirect) {
        host.ConnectDirect(settings.ServerHost, settings.ServerPort);
        host.ForgetEarlierConnection();
        host.SetMainLoopRunning(true);
        // The main loop writes the login once the socket is connected, timing it from a zeroed
        // tick count; SOCKS5 leaves it unarmed because its client writes the login.
        state.LoginPending = true;
        state.TaskTicks[TickLogin] = 0;
    } else if (settings.ProxyType == kProxySocks5) {
        state.LoginPending = false;
        host.ConnectViaProxy(settings);
        host.ForgetEarlierConnection();
    }
}

}  // namespace qintar
