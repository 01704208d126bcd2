// A generic plug-in of the toolkit for the command-line test: the toolkit loads
// it (QT_QPA_GENERIC_PLUGINS=qintarstop, found through QT_PLUGIN_PATH) while
// its application object is being built, after the platform has come up, and
// it stops the process there (SIGSTOP) until the test lets it go on (SIGCONT).
// The test thus looks at the process at a moment inside the toolkit's start,
// however busy the machine. The program itself knows nothing of it.
#include <QGenericPlugin>

#include <signal.h>

class ToolkitStopPlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "toolkit_stop_plugin.json")

public:
    QObject* create(const QString& /*name*/, const QString& /*spec*/) override {
        ::raise(SIGSTOP);
        return new QObject;  // the toolkit keeps its generic plug-ins' objects
    }
};

#include "toolkit_stop_plugin.moc"
