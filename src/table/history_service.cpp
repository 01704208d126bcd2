#include "table/history_service.h"

#include <iostream>

namespace qintar {

void HistoryService::SaveGameSheet(int game, const SheetLists& lists) {
    std::string why;
    if (file_.Save(game, lists, &why)) return;
    // One line on standard error for each kind of failure, the player's once a stay.
    if (failuresTold_.insert(why).second)
        std::cerr << "qintar: game sheet not stored in " << file_.Path().toStdString() << ": " << why << std::endl;
    if (failureTold_) return;
    failureTold_ = true;
    // In the chat history: the status lines keep the call to continue and the
    // start of the next hand that the close of the hand has just put there.
    chat_.TalkWindow().AddLine(kHistoryNotSavedText);
}

void HistoryService::DeleteHistory() {
    file_.Remove();
    failureTold_ = false;  // the history the player was told in is emptied as the table is left
}

}  // namespace qintar
