#pragma once
// The account's synced setting that changes how messages show: when spoilers
// are revealed.

#include "content/embed_card.hpp"
#include "discord/settings_proto/raw_settings.hpp"

namespace kestrava::chat {

// "ALWAYS" and "IF_MODERATOR" as stored; anything else (none stored included) reveals on click.
content::SpoilerMode spoiler_display(const discord::settings_proto::RawSettings* settings);

}  // namespace kestrava::chat
