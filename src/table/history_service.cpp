#include "table/history_service.h"

#include <QMetaObject>

#include <iostream>

namespace qintar {

void HistoryService::SaveGameSheet(int game, const SheetLists& lists) {
    file_.SaveLater(game, lists, [this, stay = stay_](bool stored, const std::string& why) {
        // On the file's thread: the window hears of a failure on its own thread.
        if (!stored)
            QMetaObject::invokeMethod(
                &replies_, [this, stay, why] { NotStored(stay, why); }, Qt::QueuedConnection);
    });
}

void HistoryService::NotStored(std::uint64_t stay, const std::string& why) {
    // One line on standard error for each kind of failure, the player's once a stay.
    if (failuresTold_.insert(why).second)
        std::cerr << "qintar: game sheet not stored in " << file_.Path().toStdString() << ": " << why << std::endl;
    // A table left since: its history is gone, and the next one's is not this one's.
    if (stay != stay_ || failureTold_) return;
    failureTold_ = true;
    // In the chat history: the status lines keep the call to continue and the
    // start of the next hand that the close of the hand has just put there.
    chat_.TalkWindow().AddLine(kHistoryNotSavedText);
}

void HistoryService::DeleteHistory() {
    file_.RemoveLater();
    ++stay_;
    failureTold_ = false;  // the history the player was told in is emptied as the table is left
}

}  // namespace qintar
