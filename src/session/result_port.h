// Where the hand-over handler hands each seat's result of a hand.
#pragma once

#include "protocol/server_messages.h"

namespace qintar {

class ResultPort {
public:
    virtual ~ResultPort() = default;
    virtual void ShowResult(const HandOverMessage& m) = 0;
};

}  // namespace qintar
