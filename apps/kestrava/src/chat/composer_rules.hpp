#pragma once
// The composer's rules, apart from drawing: the length limit in UTF-16 code
// units, what a key does, which own message Up edits, and turning the typed
// text into what is sent (mentions encoded) or a reason to keep it.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/message.hpp"
#include "store/store.hpp"

namespace kestrava::chat {

inline constexpr std::size_t kMessageLimit = 2000;
inline constexpr std::size_t kPremiumMessageLimit = 4000;

// Length in UTF-16 code units: characters outside the BMP count twice.
std::size_t utf16_units(std::string_view text);
// The limit for the signed-in user: premium type 2 writes twice as much.
std::size_t message_limit(const Store& store);
// The length the service's limit counts: UTF-16 units of the text without
// white space at either end.
std::size_t send_length(std::string_view text);

// The keys the composer acts on, pressed this frame without Control.
struct ComposerKeys {
    bool enter = false;
    bool shift = false;
    bool up = false;
    bool escape = false;
};

enum class ComposerCommand { none, send, line_break, start_edit, save_edit, cancel_edit, mark_read };

// What the keys do: Enter sends (or saves the edit), Shift+Enter breaks the
// line, Up in an empty composer edits, Escape cancels an edit or, with no edit
// (a reply takes its Escape first), marks the channel read.
ComposerCommand composer_command(const ComposerKeys& keys, bool editing, bool text_empty);

// The newest message of mine in the channel that may be edited: sent (not
// pending or failed), not kept after its deletion, plain or a reply, and
// neither a poll nor a forward.
const discord::model::Message* newest_own_editable(const Store& store, discord::model::Id channel_id);

enum class SendRefusal { empty, too_long, not_signed_in };

// The text to send to `channel_id`, mentions encoded, or why it stays in the composer.
std::expected<std::string, SendRefusal> prepare_send(const Store& store, discord::model::Id channel_id,
                                                     std::string_view text);

// The composer's text handed over for sending: emptied only when it goes out,
// so that a refused message stays for the user to fix or send again.
struct Submission {
    std::optional<std::string> send;  // encoded
    std::optional<SendRefusal> refused;
};
Submission submit_text(const Store& store, discord::model::Id channel_id, std::string& text);

}  // namespace kestrava::chat
