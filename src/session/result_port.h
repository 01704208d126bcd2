// The hand's result as the hand-over hands it on: the result sheet and its
// windows belong to the result part.
#pragma once

#include "protocol/server_messages.h"

namespace qintar {

class ResultPort {
public:
    virtual ~ResultPort() = default;
    // The ten lists of the result sheet emptied.
    virtual void ClearResultLists() = 0;
    // One seat's record of the hand; the fifth draws the sheet.
    virtual void ShowResult(const HandOverMessage& m) = 0;
    // The result sheet and the hand table out of sight.
    virtual void HideResultWindows() = 0;
};

}  // namespace qintar
