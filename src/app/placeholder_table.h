// A plain stand-in for the table window until the real one takes its place:
// the caption and the two status lines, nothing else.
#pragma once

#include "link/seams.h"

#include <QLabel>
#include <QWidget>

namespace qintar {

class PlaceholderTable final : public QWidget, public TableWindowServices {
public:
    PlaceholderTable();

    void SetStatusLine(int line, const std::string& text) override;
    void MinimizeTable() override { showMinimized(); }

    std::string StatusLine(int line) const;

private:
    QLabel* lines_[2] = {};  // owned by this widget
};

}  // namespace qintar
