// The nine buttons of the bar `AnNiu` under the table, and which entry of the
// bar's picture table each one shows.
#pragma once

namespace qintar {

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
inline constexpr int BarPictureEntry(int button, int gameCount, bool startPending) {
    if (button == BarReady) return gameCount < 1 && startPending ? kStartPictureEntry : kContinuePictureEntry;
    return button < BarReady ? 2 * button : 2 * button + 2;
}

}  // namespace qintar
