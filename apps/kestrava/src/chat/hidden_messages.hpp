#pragma once
// Messages the list leaves out: those of authors the user blocked and, when
// asked, of authors the user ignores. A hidden message takes no space and
// never counts as unread.

#include <vector>

#include "discord/model/message.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::chat {

// The switch of the hiding: off shows everything.
struct HideRule {
    bool on = false;
    bool also_ignored = false;
};

// The authors whose messages are hidden, in id order.
class HiddenAuthors {
public:
    HiddenAuthors() = default;
    HiddenAuthors(const Store& store, HideRule rule);

    bool hides(const discord::model::Message& message) const;
    bool empty() const { return ids_.empty(); }
    const std::vector<discord::model::Id>& ids() const { return ids_; }

private:
    std::vector<discord::model::Id> ids_;
};

// Whether `message` is hidden (no authors given: none is).
inline bool hidden(const HiddenAuthors* authors, const discord::model::Message& message) {
    return authors && authors->hides(message);
}

}  // namespace kestrava::chat
