#include "app/placeholder_table.h"

#include <QVBoxLayout>

namespace qintar {

PlaceholderTable::PlaceholderTable() {
    setWindowTitle(QStringLiteral("擎穹"));
    resize(640, 200);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    for (QLabel*& line : lines_) {
        line = new QLabel(this);
        line->setTextFormat(Qt::PlainText);  // texts may come from the server
        layout->addWidget(line);
    }
}

void PlaceholderTable::SetStatusLine(int line, const std::string& text) {
    if (line < 0 || line > 1) return;
    lines_[line]->setText(QString::fromStdString(text));
}

std::string PlaceholderTable::StatusLine(int line) const {
    if (line < 0 || line > 1) return {};
    return lines_[line]->text().toStdString();
}

}  // namespace qintar
