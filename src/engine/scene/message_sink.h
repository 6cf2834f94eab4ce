#pragma once

#include <string>
#include <vector>

#include "engine/reflect/registry.h"

namespace eng {

// Takes the named messages it lists and logs each one ("MessageSink NAME got MESSAGE"); a
// stand-in receiver for scenes that test the senders.
class MessageSink : public Component {
  public:
    std::vector<std::string> messages;
    bool Take(MessageId id, const MsgArg& arg);
};

}  // namespace eng
