// The button bar `AnNiu` under the table: what each of its nine buttons does
// when clicked. 开始/继续 gets the player ready for the next hand with
// `CmdReady` (or goes back to the lobby once the table was left); the others
// open and close windows.
#pragma once

#include "session/result_ports.h"

namespace qintar {

class Session;

enum BarButton {
    BarSend = 0,      // 发送
    BarChat = 1,      // 聊天
    BarReady = 2,     // 开始 / 继续
    BarSettings = 3,  // 设置
    BarHide = 4,      // 隐藏
    BarScore = 5,     // 战绩
    BarHistory = 6,   // 历史
    BarRules = 7,     // 规则
    BarExit = 8,      // 退出
};

// Entries of the bar's picture table for 开始/继续: normal and hover.
inline constexpr int kStartPictureEntry = 4;
inline constexpr int kContinuePictureEntry = 6;

// The entry of the normal picture of bar button i (its hover picture is the next
// entry); button 2 shows 开始 until the first 开始 of the table, else 继续.
int BarPictureEntry(int button, int gameCount, bool startPending);

class ButtonBar {
public:
    ButtonBar(Session& session, BarWindows& windows, BarNeighbours& neighbours)
        : session_(session), windows_(windows), neighbours_(neighbours) {}

    // A click on bar button i (0 to 8); the frame's close button acts as 8.
    void Click(int button);

private:
    void Ready();

    Session& session_;
    BarWindows& windows_;
    BarNeighbours& neighbours_;
};

}  // namespace qintar
