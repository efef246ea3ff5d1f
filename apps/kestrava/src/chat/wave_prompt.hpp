#pragma once
// The prompt to wave after the last message of a channel: a pill with the
// wave sticker and "Wave to {name}", or the large sticker over a button.
// A click asks for the greeting; a failed one shows its error below.

#include <optional>
#include <string>
#include <vector>

#include "content/chat_action.hpp"
#include "discord/model/id.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

struct WavePrompt {
    discord::model::Id channel_id;
    std::string name;  // the channel's title; empty: "Wave to your mate"
    bool pill = true;
    bool in_flight = false;
    std::optional<std::string> error;
};

// The text on the prompt.
std::string wave_text(const std::string& name);

// Draws the prompt from the layout cursor, `width` wide; returns its height.
float wave_prompt(const WavePrompt& prompt, const ui::Palette& palette, float width,
                  std::vector<content::ChatAction>& actions);

}  // namespace kestrava::chat
