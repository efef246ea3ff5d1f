#pragma once
// The pieces of the main area's pages that act on App: the side panels, the
// call panel, the voice channel view and the message search under the header.

#include "app/frame_steps.hpp"
#include "app/guild_pages.hpp"
#include "discord/model/channel.hpp"
#include "layout/frame_geometry.hpp"
#include "pages/channel_header.hpp"

namespace kestrava::app {

// A group's members, drawn by the friends screen's list.
void group_members_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel,
                         const layout::Rect& rect);
void member_list_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel,
                       const layout::Rect& rect);
void dm_profile_panel(App& app, const style::Theme& theme, const discord::model::User& partner, const layout::Rect& rect);
// Whether a conversation has a call: the user's own, one the gateway announced
// for it, or people in its voice; the call panel shows above it then.
bool channel_has_call(App& app, discord::model::Id channel);
// The call's people above a conversation that has a call.
void call_panel(App& app, const style::Theme& theme, const discord::model::Channel& channel, const layout::Rect& rect);
void voice_page(App& app, const PanelFrame& frame, const ChatHost& chat, const layout::Rect& rect);
// The search box's suggestions and its submission, after the header has drawn.
void run_message_search(App& app, const discord::model::Channel& channel, const pages::ChannelHeaderOutputs& header);
// Carried out by the pages each frame; here for their tests as well.
// An "open-thread" answer, once: the thread selected, or the error shown.
void take_open_thread(App& app);
// The submitted search text as a query sent to the service, or the message that stopped it.
void submit_search(App& app, const discord::model::Channel& channel);
// The member search a user filter being typed asks for, once per text.
void search_members(App& app, const discord::model::Channel& channel, std::string_view typed);
// The partner's profile, asked for once in the run, and their note.
void request_partner_profile(App& app, const discord::model::User& partner);

// The frame step that draws the suggestion pop-up above the panels and takes its clicks.
void search_popup_step(App& app, const FrameSteps& frame);

}  // namespace kestrava::app
