#include "link/utilities.h"

#include "core/gbk.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace qintar {

void SleepSeconds(float seconds) {
    if (!(seconds > 0)) return;
    const auto ms = static_cast<long long>(std::nearbyint(static_cast<double>(seconds) * 1000.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WaitSeconds(float seconds) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const double ms = seconds > 0 ? static_cast<double>(seconds) * 1000.0 : 0.0;
    timer.start(static_cast<int>(std::ceil(ms)));
    loop.exec();
}

std::vector<std::string_view> Utf8Chars(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        if (b >= 0xF0 && b < 0xF8)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC0)
            len = 2;
        if (b >= 0xF8 || i + len > text.size()) len = 1;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

bool IsSingleByteChar(std::string_view text) {
    const auto chars = Utf8Chars(text);
    if (chars.empty()) return true;
    return ToGbk(chars.front()).size() <= 1;
}

void AddWrappedText(const std::function<void(const std::string&)>& addLine, std::string_view text, int maxColumns) {
    auto chars = Utf8Chars(text);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        if (chars[k] == std::string_view("\0", 1)) {
            chars.resize(k);
            break;
        }
    }
    const int n = static_cast<int>(chars.size());
    if (n <= 0) return;
    auto join = [&](int from, int to) {  // characters from..to, 1-based, inclusive
        std::string s;
        for (int i = from; i <= to; ++i) s.append(chars[i - 1]);
        return s;
    };
    int width = 0;
    int start = 1;
    for (int i = 1; i <= n; ++i) {
        if (i == n || width >= maxColumns) {
            if (start == 1) {
                addLine(join(1, i));
                start = i + 1;
            } else if (i == n) {
                addLine(" " + join(start, n));
                start = i;
            } else {
                addLine(" " + join(start, i - 1));
                start = i;
            }
            width = 0;
        }
        width += IsSingleByteChar(chars[i - 1]) ? 1 : 2;
    }
}

std::string PadSpaces(std::string_view text, int width) {
    const int length = static_cast<int>(Utf8Chars(text).size());
    if (length >= width) return std::string(text);
    return std::string(static_cast<std::size_t>(width - length), ' ') + std::string(text);
}

bool DirMatches(const std::string& path, const std::string& name) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists() || !info.isFile() || info.isHidden()) return false;
    return info.fileName().toStdString() == name;
}

}  // namespace qintar
