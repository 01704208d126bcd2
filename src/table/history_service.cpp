#include "table/history_service.h"

#include <QListWidget>

#include <iostream>

namespace qintar {

void HistoryService::SaveGameSheet(int game, const SheetLists& lists) {
    std::string why;
    if (file_.Save(game, lists, &why)) return;
    // One line on standard error for each kind of failure, the status lines once.
    if (failuresTold_.insert(why).second)
        std::cerr << "qintar: game sheet not stored in " << file_.Path().toStdString() << ": " << why << std::endl;
    if (failureTold_) return;
    failureTold_ = true;
    // On the second status line: the first keeps the call to continue that
    // the close of the hand has just put there.
    QListWidget* line = form_.Sysmsg[1];
    line->clear();
    line->addItem(QString::fromUtf8(kHistoryNotSavedText));
}

void HistoryService::DeleteHistory() { file_.Remove(); }

}  // namespace qintar
