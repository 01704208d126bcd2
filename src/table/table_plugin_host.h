// The music-box plug-in's needs on this system: the plug-in window is found
// and signalled through the window endpoints, the program is started detached
// with an argument list, the prompt is a message box over the table and the
// download page opens in the desktop's browser.
#pragma once

#include "video/plugin/plugin_launch.h"

#include <QWidget>

#include <functional>

namespace qintar {

class TablePluginHost final : public PluginHost {
public:
    // `signal` posts the plug-in window's message; `stopWave` stops the main sound.
    TablePluginHost(QWidget* table, std::function<bool()> signal, std::function<void()> stopWave)
        : table_(table), signal_(std::move(signal)), stopWave_(std::move(stopWave)) {}

    bool SignalPluginWindow() override { return signal_ && signal_(); }
    void StopWave() override {
        if (stopWave_) stopWave_();
    }
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& ticket) override;
    bool AskDownload() override;
    void OpenUrl(const QString& url) override;

    // Tests answer the prompt and see the page instead of a box and a browser.
    std::function<bool()> AnswerPrompt;
    std::function<void(const QString&)> UrlOpened;

private:
    QWidget* table_;
    std::function<bool()> signal_;
    std::function<void()> stopWave_;
};

}  // namespace qintar
