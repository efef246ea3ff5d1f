#pragma once
// The main area: the page the selection asks for (the voice channel view,
// a conversation under its header, the home view or the notice to pick a
// channel), drawn from the store and the pages' state each frame, with what
// the user did carried out after the page has drawn.

#include <functional>

#include "app/panel_slots.hpp"
#include "backend/event.hpp"
#include "discord/model/id.hpp"

namespace kestrava::app {

// The open channel's messages in the current window, with its composer or not.
using ChatHost = std::function<void(App&, const PanelFrame&, bool with_composer)>;

// `chat` with the messages' text in greyscale; grey_text_off after the
// chat's whole panel ends it.
void chat_with_grey_text(App& app, const PanelFrame& frame, const ChatHost& chat, bool with_composer);
void grey_text_off();

// Whether the main area shows this channel: it is the current one and no
// page (the shop, the message requests, a server's page) has its place.
bool main_area_shows_channel(App& app, discord::model::Id channel);

// The main area's slot, drawing conversations through `chat`.
PanelSlot guild_pages_slot(ChatHost chat);

// Plugs the message search's results into the window's right panel.
void plug_search_results(App& app);
// A search's answer, kept while the search it answers is shown.
void take_search_results(App& app, backend::Event::SearchResults& found);

}  // namespace kestrava::app
