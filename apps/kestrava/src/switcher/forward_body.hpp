#pragma once
// The inside of the forward and share dialog: the explanation, the search
// field, the destination rows, the preview of what is sent, the optional
// message and the buttons.

#include <optional>
#include <string>
#include <vector>

#include "discord/model/id.hpp"
#include "discord/model/message.hpp"
#include "switcher/candidates.hpp"
#include "switcher/forward_dialog.hpp"
#include "ui/colors.hpp"
#include "ui/palette.hpp"

namespace kestrava::switcher {

// What the message preview shows beside the author's name
// (`message_author_name`): the first 200 characters of the text, or the
// number of attachments when there is no text.
std::string forward_preview_text(const discord::model::Message& message);

}  // namespace kestrava::switcher

namespace kestrava::ui {

// The colours the host picks for the dialog's parts.
struct ForwardColors {
    Color32 preview_fill;   // bg_secondary
    Color32 highlight;      // bg_hover
    Color32 preview_text;   // text_normal
    Color32 muted;          // text_muted
    Color32 title;          // header_primary
    Color32 preview_title;  // header_secondary
    Color32 control;        // interactive_normal
    Color32 share_text;     // text_link
    Color32 accent;         // accent
    Color32 field;          // input_bg
};

struct ForwardInputs {
    const std::optional<std::string>& share_text;
    std::string& query;
    std::string& comment;
    std::optional<discord::model::Id>& selected;
    const std::vector<switcher::SwitcherEntry>& destinations;
    const discord::model::Message* message;
    const ForwardColors& colors;
    const Palette& palette;
    bool& send;
    bool& close;
};

// The inside of the dialog (the current ImGui window).
void forward_dialog(const ForwardInputs& in);
void forward_destination_rows(const std::vector<switcher::SwitcherEntry>& entries,
                              std::optional<discord::model::Id>& selected, const ForwardColors& colors);
void forward_message_preview(const discord::model::Message& message, const ForwardColors& colors);
void forward_share_preview(const std::string& text, const ForwardColors& colors);
void forward_dialog_buttons(const Palette& palette, bool selected, bool& send, bool& close);

}  // namespace kestrava::ui
