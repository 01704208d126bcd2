#include "desktop/window_effects.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

namespace qintar {

namespace {
constexpr const char* kAlphaProperty = "qintarWindowAlpha";
constexpr const char* kShapeProperty = "qintarWindowShape";
}  // namespace

bool WindowEffectsShown() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

Qt::WindowFlags SideWindowFlags() { return (WindowEffectsShown() ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint; }

void SetWindowAlpha(QWidget* window, double opacity) {
    if (window == nullptr) return;
    window->setProperty(kAlphaProperty, opacity);
    if (WindowEffectsShown()) window->setWindowOpacity(opacity);
}

double WindowAlpha(const QWidget* window) {
    if (window == nullptr) return 1.0;
    const QVariant alpha = window->property(kAlphaProperty);
    return alpha.isValid() ? alpha.toDouble() : window->windowOpacity();
}

void SetWindowShape(QWidget* window, const QRegion& shape) {
    if (window == nullptr) return;
    window->setProperty(kShapeProperty, QVariant::fromValue(shape));
    if (WindowEffectsShown()) window->setMask(shape);
}

QRegion WindowShape(const QWidget* window) {
    if (window == nullptr) return {};
    const QVariant shape = window->property(kShapeProperty);
    return shape.isValid() ? shape.value<QRegion>() : window->mask();
}

void RaiseWindow(QWidget* window) {
    if (window == nullptr) return;
    if (WindowEffectsShown() || !window->isWindow()) window->raise();
}

void ShowWithoutActivating(QWidget* window) {
    if (window != nullptr && WindowEffectsShown()) window->setAttribute(Qt::WA_ShowWithoutActivating);
}

}  // namespace qintar
