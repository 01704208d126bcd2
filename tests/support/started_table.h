// The table window as start-up leaves it, at one screen size: sized to the
// screen, its table and play layouts laid. A suite over both screens derives
// from `StartedTable` and instantiates itself with
//     INSTANTIATE_TEST_SUITE_P(BothScales, Suite, BothScreens(), ScreenName);
#pragma once

#include "core/game_state.h"
#include "table/main_form.h"

#include <gtest/gtest.h>

#include <QSize>

#include <memory>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
// Names the screen in messages.
inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << "x" << size.height(); }
QT_END_NAMESPACE

namespace qintar {

class StartedTable : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        form = std::make_unique<MainForm>(state.View);
        StartTableWindow(*form, state.View, GetParam());
    }
    double Scale() const { return state.View.ScreenScaleX; }
    bool Small() const { return Scale() < 1.0; }

    GameState state;
    std::unique_ptr<MainForm> form;
};

// The screens the table is laid out for: 1024 x 768 and the small 800 x 600.
inline auto BothScreens() { return ::testing::Values(QSize(1024, 768), QSize(800, 600)); }
// A case's name: the screen's width.
inline std::string ScreenName(const ::testing::TestParamInfo<QSize>& info) {
    return std::to_string(info.param.width());
}

}  // namespace qintar
