// The expression picker and the reaction picker in the frame: the GIF search
// debounce, the picker's place over the composer with its tab header and the
// shown tab, the reaction picker beside its message, the automatic closes,
// and what a pick does (inserted into the draft, a reaction, a sticker or a
// GIF sent).

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <array>
#include <chrono>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/frame_steps.hpp"
#include "chat/composer_completion.hpp"
#include "emoji/skin_tone.hpp"
#include "hosts/expression_hosting.hpp"
#include "i18n/i18n.hpp"
#include "persistence/prefs_globals.hpp"
#include "content/poll_form.hpp"
#include "picker/emoji_frecency.hpp"
#include "picker/favourites.hpp"
#include "picker/gif_home.hpp"
#include "picker/sticker_tab.hpp"
#include "ui/animation_switches.hpp"
#include "ui/expression_tab_button.hpp"
#include "ui/host_frames.hpp"
#include "ui/keys.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

namespace ex = ui::expression;
using discord::model::Id;

// The pop-up's rows from its top: the tabs, the search field, the grid under a line.
constexpr float kTabRowTop = 16.0f, kTabRowBottom = 46.0f;
constexpr float kSearchTop = 58.0f, kSearchBottom = 98.0f;
constexpr float kGridTop = 111.0f;
constexpr float kTabGap = 8.0f;
const ImVec2 kReactionPickerSize{430.0f, 440.0f};

std::uint64_t wall_ms(const App& app) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(app.store().clocks.utc().time_since_epoch()).count());
}

std::optional<std::uint64_t> server_of(const App& app, std::uint64_t channel) {
    const auto found = app.store().channels.find(Id(channel));
    if (found == app.store().channels.end() || !found->second.guild_id) return std::nullopt;
    return found->second.guild_id->get();
}

bool external_emoji_allowed(const App& app, std::optional<std::uint64_t> channel) {
    if (!channel) return true;
    const auto found = app.store().channels.find(Id(*channel));
    return found == app.store().channels.end() || chat::may_use_external_emoji(app.store(), found->second);
}

bool zovar(const App& app) { return app.store().me && ex::has_zovar(app.store().me->premium_type); }

// What `make` gives for each server the store knows, in the rail's order (their ids in `order`).
template <class Make>
auto known_servers(const Store& store, std::vector<std::uint64_t>& order, Make make) {
    std::vector<decltype(make(std::declval<const discord::model::Guild&>()))> out;
    for (const Id id : store.guild_ids) {
        const auto guild = store.guilds.find(id);
        if (guild == store.guilds.end()) continue;
        out.push_back(make(guild->second));
        order.push_back(id.get());
    }
    return out;
}

// The emoji sections for a channel, rebuilt only when an input changed.
const std::vector<ex::EmojiSection>& emoji_sections_for(App& app, std::optional<std::uint64_t> channel,
                                                        std::string_view search, bool reaction) {
    std::vector<std::uint64_t> order;
    const auto servers = known_servers(app.store(), order, [](const discord::model::Guild& guild) {
        return ex::EmojiServer{guild.id.get(), guild.name, guild.icon, guild.emojis};
    });
    const std::optional<std::uint64_t> server = channel ? server_of(app, *channel) : std::nullopt;
    std::vector<std::uint64_t> top;
    if (server)
        if (const auto* answer = app.result(KeyText("top-emojis:", *server)); answer && answer->has_value())
            top = ex::read_top_emoji_items(answer->value());
    const auto& sync = app.expressions().sync.state;
    ex::EmojiSectionInputs in;
    in.query = ex::emoji_query(search);
    in.current_server = server;
    in.permissions = {server, zovar(app), external_emoji_allowed(app, channel)};
    in.reaction = reaction;
    in.servers = servers;
    in.server_order = order;
    in.recent = sync.frequent_emoji;
    in.frecency = sync.frecency ? &*sync.frecency : nullptr;
    in.top_emoji = top;
    in.skin_tone = emoji::SKIN_TONE.load();
    in.minute = wall_ms(app) / 60'000;
    in.pending_uses = sync.pending_uses.size();
    auto& host = app.expressions().pickers();
    std::uint64_t& kept = reaction ? host.react_fingerprint : host.emoji_fingerprint;
    auto& sections = reaction ? host.react_sections : host.emoji_sections;
    const std::uint64_t fingerprint = ex::emoji_sections_fingerprint(in);
    if (fingerprint != kept || sections.empty()) {
        sections = ex::emoji_sections(in);
        kept = fingerprint;
    }
    return sections;
}

const std::vector<ex::StickerSection>& sticker_sections_for(App& app, const ex::PickerState& picker) {
    std::vector<std::uint64_t> order;
    const auto servers = known_servers(app.store(), order, [](const discord::model::Guild& guild) {
        return ex::StickerServer{guild.id.get(), guild.name, guild.icon, guild.stickers};
    });
    auto& host = app.expressions().pickers();
    const auto& sync = app.expressions().sync.state;
    static const std::vector<std::uint64_t> none;
    ex::StickerSectionInputs in;
    in.query = ex::emoji_query(picker.sticker_search);
    in.target_server = server_of(app, picker.target);
    in.servers = servers;
    in.server_order = order;
    in.frecency = sync.frecency ? &*sync.frecency : nullptr;
    in.recent = host.recent_stickers ? *host.recent_stickers : none;
    const std::uint64_t fingerprint = ex::sticker_sections_fingerprint(in);
    if (fingerprint != host.sticker_fingerprint || host.sticker_sections.empty()) {
        host.sticker_sections = ex::sticker_sections(in);
        host.sticker_fingerprint = fingerprint;
    }
    return host.sticker_sections;
}

// Typing in the GIF search sends one load per pause; meanwhile the frame is drawn again soon.
void gif_search_debounce(App& app) {
    auto& gifs = app.expressions().pickers().gifs;
    if (!gifs) return;
    const auto tick = gifs->search.tick(app.now());
    if (tick.redraw_in) app.request_frame_after(*tick.redraw_in);
    if (tick.load) {
        gifs->tiles.clear();
        gifs->failure.reset();
        app.send(backend::Command{backend::Command::LoadTrendingGifs{*tick.load}});
    }
}

ex::CloseInput close_input(std::uint64_t pass) {
    const ImGuiIO& io = ImGui::GetIO();
    ex::CloseInput input;
    input.pass = pass;
    input.escape = ui::escape_pressed();
    const bool pressed = ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2);
    if (pressed && ImGui::IsMousePosValid(&io.MousePos)) input.pressed_at = ex::Point{io.MousePos.x, io.MousePos.y};
    return input;
}

ex::Rect screen_rect() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    return {viewport->Pos.x, viewport->Pos.y, viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y};
}

std::string_view tab_label(ex::PickerTab tab) {
    switch (tab) {
        case ex::PickerTab::Gifs: return i18n::tr("GIFs");
        case ex::PickerTab::Stickers: return i18n::tr("Stickers");
        case ex::PickerTab::Emoji: break;
    }
    return i18n::tr("Emoji");
}

// The tab header; returns a tab the user picked.
std::optional<ex::PickerTab> tab_header(const ex::PickerColors& colors, ImU32 divider, ex::Rect popup, ex::PickerTab shown) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    std::optional<ex::PickerTab> picked;
    const ui::ExpressionTabColours tab_colours{.current_fill = colors.bg_selected, .hover_fill = colors.bg_hover,
                                               .current_text = colors.header_primary, .hover_text = colors.interactive_hover,
                                               .quiet_text = colors.interactive_normal};
    float x = popup.left + 16;
    for (const ex::PickerTab tab : {ex::PickerTab::Gifs, ex::PickerTab::Stickers, ex::PickerTab::Emoji}) {
        const std::string_view label = tab_label(tab);
        if (ui::expression_tab_button(label, {x, popup.top + kTabRowTop}, popup.top + kTabRowBottom, tab == shown,
                                      tab_colours))
            picked = tab;
        x += ui::expression_tab_width(label) + kTabGap;
    }
    // Under the search row, where the grid begins.
    list.AddLine({popup.left, popup.top + kGridTop}, {popup.right, popup.top + kGridTop}, divider, 1.0f);
    return picked;
}

void insert_emoji(App& app, std::uint64_t channel, const ex::EmojiTile& tile) {
    const std::string text = ex::inserted_text(tile);
    auto& messages = app.chat().message_actions;
    // A second pick in the same frame follows the first.
    if (messages.composer_insert && messages.composer_insert->first == Id(channel)) messages.composer_insert->second += text;
    else messages.composer_insert.emplace(Id(channel), text);
    messages.composer_focus = true;
    if (const auto* standard = std::get_if<ex::StandardTile>(&tile))
        ui::emoji_frecency::push_frequent_emoji(app.expressions().sync.state, standard->emoji);
}

}  // namespace

void send_sticker(App& app, std::uint64_t channel, const ex::StickerTile& sticker) {
    auto& host = app.expressions().pickers();
    if (!host.recent_stickers) host.recent_stickers.emplace();
    ex::push_recent_sticker(*host.recent_stickers, sticker.id);
    ex::save_recent_stickers(app.data_dir(), *host.recent_stickers);
    // A reply waiting in this channel's composer goes with the sticker and leaves the composer.
    std::optional<ex::PendingReply> reply;
    if (auto& pending = app.chat().reply_to; pending && pending->channel_id == Id(channel)) {
        reply = ex::PendingReply{pending->message_id.get(), channel, pending->mention};
        pending.reset();
    }
    app.start_request("sticker:send", backend::HttpMethod::post, "/channels/" + std::to_string(channel) + "/messages",
                      boost::json::value(ex::sticker_message_body(sticker.id, channel, wall_ms(app), reply)));
}

namespace {

struct TabOutcome {
    bool close = false;
};

// Under the tab header: the search row, the body and the preview footer.
struct TabRects {
    ex::Rect search, body, footer;
};
TabRects tab_rects(ex::Rect popup) {
    return {{popup.left + 16, popup.top + kSearchTop, popup.right - 16, popup.top + kSearchBottom},
            {popup.left, popup.top + kGridTop, popup.right, popup.bottom - 48},
            {popup.left + 1, popup.bottom - 48, popup.right - 1, popup.bottom - 1}};
}

TabOutcome emoji_tab(App& app, const ex::PickerColors& colors, ex::PickerState& picker, ex::Rect popup, bool focus) {
    const TabRects r = tab_rects(popup);
    const ex::EmojiGridRects rects{r.search, r.body, r.footer};
    const auto& sections = emoji_sections_for(app, picker.target, picker.emoji_search, false);
    auto& memory = app.expressions().pickers().emoji_memory;
    const auto pick =
        ex::emoji_grid(colors, rects, "expr", sections, memory, picker.emoji_search, picker.preview_emoji, focus);
    set_animated_image(app.expressions().pickers(), "expr", memory.animated);
    if (!pick) return {};
    insert_emoji(app, picker.target, pick->tile);
    return {.close = !pick->keep_open};
}

TabOutcome sticker_tab(App& app, const ex::PickerColors& colors, ex::PickerState& picker, ex::Rect popup, bool focus) {
    const TabRects r = tab_rects(popup);
    const ex::StickerTabRects rects{r.search, r.body, r.footer};
    ex::StickerTabInput input;
    input.sections = sticker_sections_for(app, picker);
    input.zovar = zovar(app);
    input.target_server = server_of(app, picker.target);
    input.pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x;
    input.animate = prefs::ANIMATE_STICKERS.load() != 2;
    const auto sticker = ex::sticker_tab(colors, rects, input, app.expressions().pickers().sticker_memory, picker.sticker_search,
                                         picker.preview_sticker, focus);
    if (!sticker) return {};
    send_sticker(app, picker.target, *sticker);
    return {.close = true};
}

std::optional<ex::GifPreview> preview_of(const ex::GifTile& tile) {
    return ex::GifPreview{tile.poster_uri, tile.anim_uri};
}

void apply_gif_action(App& app, ex::PickerState& picker, ex::GifViewAction action, TabOutcome& outcome) {
    auto& state = app.expressions().pickers();
    auto& gifs = state.gifs;
    AppPickerHost host(app);
    using Kind = ex::GifViewAction::Kind;
    switch (action.kind) {
        case Kind::Home:
            if (gifs && picker.gif_view != static_cast<std::uint8_t>(ex::GifView::Favourites) &&
                gifs->search.end_search(state.trending.has_value())) {
                gifs->tiles = state.trending.value_or(std::vector<ex::GifTile>{});
                gifs->failure.reset();
            }
            picker.gif_view = static_cast<std::uint8_t>(ex::GifView::Home);
            picker.favourites_search.clear();
            picker.focus_pass = host.pass();
            break;
        case Kind::Send:
            if (!gifs) break;
            app.send_message(Id(gifs->channel), std::move(action.url));
            outcome.close = true;
            break;
        case Kind::SetView:
            picker.gif_view = static_cast<std::uint8_t>(action.view);
            picker.focus_pass = host.pass();
            if (action.view == ex::GifView::Favourites) refresh_frecency(app);
            break;
        case Kind::Search:
            if (!gifs) break;
            gifs->tiles.clear();
            gifs->failure.reset();
            app.send(backend::Command{backend::Command::LoadTrendingGifs{gifs->search.search_now(std::move(action.query))}});
            break;
        case Kind::ToggleFavourite: toggle_favourite_gif(app, std::move(action.favourite)); break;
    }
}

// The account's "gif_auto_play" (on unless the settings say false).
bool gif_auto_play(const App& app) {
    const auto* settings = app.result("us:settings");
    const auto* object = settings && settings->has_value() ? settings->value().if_object() : nullptr;
    const auto* flag = object ? object->if_contains("gif_auto_play") : nullptr;
    return !flag || !flag->is_bool() || flag->get_bool();
}

ex::GifPlayback gif_playback(App& app) {
    ex::GifPlayback playback;
    playback.auto_play = gif_auto_play(app);
    playback.pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x;
    playback.frame = [](std::string_view uri) { return ui::animation::animated_frame(uri); };
    playback.is_animated = [](std::string_view uri) { return ui::animation::is_animated(uri); };
    playback.redraw_after = [&app](std::chrono::milliseconds delay) { app.request_frame_after(delay); };
    return playback;
}

TabOutcome gif_tab(App& app, const ex::PickerColors& colors, ex::PickerState& picker, ex::Rect popup, bool focus) {
    AppPickerHost(app).load_trending_gifs(picker.target);
    constexpr std::string_view kCategories = "expr:gifcats";
    if (!app.demo()) app.request_once(kCategories, "/gifs/trending?provider=tenor&locale=en-US&media_format=mp4");
    auto& state = app.expressions().pickers();
    auto& gifs = *state.gifs;
    std::vector<ex::GifCategory> categories;
    if (const auto* answer = app.result(kCategories); answer && answer->has_value())
        categories = ex::read_gif_categories(answer->value());
    const auto& frecency = app.expressions().sync.state.frecency;
    ex::GifViewInput input;
    input.view = static_cast<ex::GifView>(std::min<std::uint8_t>(picker.gif_view, 2));
    input.categories = categories;
    if (frecency && !frecency->favorite_gifs.empty())
        input.favourites_preview = preview_of(ex::favorite_gif_item(frecency->favorite_gifs.front()));
    if (state.trending && !state.trending->empty()) input.trending_preview = preview_of(state.trending->front());
    input.results = gifs.tiles;
    input.failure = gifs.failure;
    input.frecency = frecency ? &*frecency : nullptr;
    input.frecency_loading = app.in_flight(ex::kFrecencyKey);
    input.focus = focus;
    input.now = app.now();
    input.playback = gif_playback(app);
    // The GIF tab has no footer: its body runs to the pop-up's bottom.
    const TabRects rects = tab_rects(popup);
    const ex::Rect body{rects.body.left, rects.body.top, rects.body.right, popup.bottom};
    std::vector<std::string> used;
    auto action = ex::gif_views(colors, rects.search, body, input, gifs.search, picker.favourites_search, used);
    gifs.loaded_uris.insert(used.begin(), used.end());
    TabOutcome outcome;
    if (action) apply_gif_action(app, picker, std::move(*action), outcome);
    return outcome;
}

void run_picker(App& app, const style::Theme& theme) {
    auto& host_state = app.expressions().pickers();
    AppPickerHost host(app);
    auto& picker = host_state.picker;
    const bool reacting = app.chat().message_actions.reaction_picker.has_value() || app.conversation_dialogs().poll_emoji.has_value();
    const std::optional<std::uint64_t> shown =
        app.place().channel ? std::optional<std::uint64_t>(app.place().channel->get()) : std::nullopt;
    if (hosts::picker_must_close(shown, picker->target, reacting)) return ex::close_picker(picker, host);

    if (picker->tab == ex::PickerTab::Emoji) {
        refresh_frecency(app);
        if (const auto server = server_of(app, picker->target)) app::request_top_emojis(app, Id(*server));
    }
    std::optional<hosts::ComposerRect> composer;
    if (host_state.composer) composer = hosts::ComposerRect{host_state.composer->channel.get(), host_state.composer->rect};
    const ex::Point anchor = hosts::picker_anchor(picker->target, composer, {picker->anchor_x, picker->anchor_y});
    // Kept for a frame without the composer.
    picker->anchor_x = anchor.x;
    picker->anchor_y = anchor.y;
    const ex::Rect rect = ex::popup_rect(screen_rect(), anchor);
    const std::uint64_t pass = host.pass();
    const bool focus = ex::wants_focus(*picker, pass);
    const auto colors = ex::PickerColors::from(ui::current_ui_palette());

    std::optional<ex::PickerTab> picked;
    TabOutcome outcome;
    framed_floating_popup("##expression_picker", rect, ui::expression_picker_look(theme), 0.0f, [&] {
        picked = tab_header(colors, ui::expression_picker_look(theme).border, rect, picker->tab);
        switch (picker->tab) {
            case ex::PickerTab::Emoji: outcome = emoji_tab(app, colors, *picker, rect, focus); break;
            case ex::PickerTab::Stickers: outcome = sticker_tab(app, colors, *picker, rect, focus); break;
            case ex::PickerTab::Gifs: outcome = gif_tab(app, colors, *picker, rect, focus); break;
        }
    });
    if (outcome.close) return ex::close_picker(picker, host);
    if (picked) ex::switch_tab(picker, host, *picked);
    if (!picker) return;
    ex::CloseInput input = close_input(pass);
    input.expression_buttons = host_state.expression_buttons;
    if (ex::closes_automatically(*picker, rect, input)) ex::close_picker(picker, host);
}

// A closed emoji pop-up drops its built sections; what was collapsed and
// where its grid stood stay for the run.
void forget_react_sections(hosts::ExpressionHostState& host) {
    host.react_sections.clear();
    host.react_memory.animated.reset();
    host.react_memory.skin_tone_open = false;
}

void close_reaction_picker(App& app) {
    app.chat().message_actions.reaction_picker.reset();
    auto& host = app.expressions().pickers();
    set_animated_image(host, "react", std::nullopt);
    if (!host.picker) forget_react_sections(host);
}

struct EmojiPopupFrame {
    std::optional<ex::EmojiPick> pick;
    bool close = false;  // a click outside or Escape
};

// One frame of the emoji pop-up with its top-left corner near `at`, kept in
// the window, offering the server emoji of `channel`.
EmojiPopupFrame emoji_popup_frame(App& app, const char* id, std::optional<std::uint64_t> channel, ex::Point at,
                                  std::string& search, std::uint64_t opened_pass, bool reaction) {
    refresh_frecency(app);
    if (const auto server = channel ? server_of(app, *channel) : std::nullopt) app::request_top_emojis(app, Id(*server));
    const ex::Rect screen = screen_rect();
    const float left = std::clamp(at.x, screen.left, std::max(screen.left, screen.right - kReactionPickerSize.x));
    const float top = std::clamp(at.y, screen.top, std::max(screen.top, screen.bottom - kReactionPickerSize.y));
    const ex::Rect rect{left, top, left + kReactionPickerSize.x, top + kReactionPickerSize.y};
    AppPickerHost host(app);
    const std::uint64_t pass = host.pass();
    const auto colors = ex::PickerColors::from(ui::current_ui_palette());
    auto& state = app.expressions().pickers();
    EmojiPopupFrame frame;
    framed_floating_popup(id, rect, ui::emoji_popup_look(style::current_theme()), 0.0f, [&] {
        const auto& sections = emoji_sections_for(app, channel, search, reaction);
        frame.pick = ex::reaction_picker_body(colors, {rect.left, rect.top}, kReactionPickerSize, reaction, sections,
                                              state.react_memory, search, state.react_preview, pass <= opened_pass + 1);
    });
    set_animated_image(state, "react", state.react_memory.animated);
    if (frame.pick) return frame;
    const ex::CloseInput input = close_input(pass);
    // A click: a press released without dragging.
    std::optional<ex::Point> clicked;
    if (ImGui::IsMouseReleased(0) && !ImGui::IsMouseDragPastThreshold(0) && ImGui::IsMousePosValid())
        clicked = ex::Point{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    frame.close = hosts::emoji_popup_closes(rect, {.pass = pass, .opened_pass = opened_pass, .clicked_at = clicked, .escape = input.escape});
    return frame;
}

void run_reaction_picker(App& app) {
    auto& popup = *app.chat().message_actions.reaction_picker;
    const auto frame = emoji_popup_frame(app, "##reaction_picker", popup.channel_id.get(), {popup.position.x, popup.position.y},
                                         popup.search, popup.pass, true);
    if (frame.pick) {
        content::ActionEmoji emoji;
        // The reaction's handler records the use and the frequent list.
        if (const auto* standard = std::get_if<ex::StandardTile>(&frame.pick->tile)) {
            emoji = content::ActionEmoji::unicode(standard->emoji);
        } else {
            const auto& custom = std::get<ex::CustomTile>(frame.pick->tile);
            emoji = {.id = Id(custom.id), .name = custom.name, .animated = custom.animated};
        }
        app.chat().chat_actions.push_back(
            content::ChatAction{content::ChatAction::ToggleReaction{emoji, popup.channel_id, popup.message_id}});
        if (!frame.pick->keep_open) close_reaction_picker(app);
        return;
    }
    if (frame.close) close_reaction_picker(app);
}

content::PollEmoji poll_emoji_of(const ex::EmojiTile& tile) {
    if (const auto* standard = std::get_if<ex::StandardTile>(&tile)) return content::PollUnicodeEmoji{standard->emoji};
    const auto& custom = std::get<ex::CustomTile>(tile);
    return content::PollCustomEmoji{.name = custom.name, .id = Id(custom.id), .animated = custom.animated};
}

void close_poll_emoji(App& app) {
    app.conversation_dialogs().poll_emoji.reset();
    auto& host = app.expressions().pickers();
    set_animated_image(host, "react", std::nullopt);
    if (!host.picker && !app.chat().message_actions.reaction_picker) forget_react_sections(host);
}

// The emoji of a poll answer: the poll dialog's channel offers its server's emoji.
void run_poll_emoji(App& app) {
    auto& dialogs = app.conversation_dialogs();
    auto& popup = *dialogs.poll_emoji;
    const auto target = hosts::emoji_popup_channel(
        {.kind = 3, .channel = std::nullopt},
        dialogs.poll ? std::optional<std::uint64_t>(dialogs.poll->channel_id.get()) : std::nullopt);
    const auto frame = emoji_popup_frame(app, "##poll_emoji", target, {popup.x, popup.y}, popup.search, popup.opened_pass, false);
    if (frame.pick) {
        if (dialogs.poll && popup.answer < dialogs.poll->answers.size())
            dialogs.poll->answers[popup.answer].emoji = poll_emoji_of(frame.pick->tile);
        if (const auto* standard = std::get_if<ex::StandardTile>(&frame.pick->tile))
            ui::emoji_frecency::push_frequent_emoji(app.expressions().sync.state, standard->emoji);
        return close_poll_emoji(app);
    }
    if (frame.close || !dialogs.poll) close_poll_emoji(app);
}

// The emoji of a reaction to a user's status, sent to them as a direct message.
void run_status_reaction(App& app) {
    auto& reaction = *app.profiles().status_reaction;
    const auto frame = emoji_popup_frame(app, "##status_reaction", std::nullopt, {reaction.anchor.x, reaction.anchor.y},
                                         reaction.search, reaction.opened_pass, false);
    if (frame.pick) {
        std::string emoji;
        if (const auto* standard = std::get_if<ex::StandardTile>(&frame.pick->tile)) {
            emoji = standard->emoji;
        } else {
            const auto& custom = std::get<ex::CustomTile>(frame.pick->tile);
            emoji = std::string(custom.animated ? "<a:" : "<:") + custom.name + ":" + std::to_string(custom.id) + ">";
        }
        const auto user = reaction.user;
        const std::string status = reaction.status;
        app.profiles().status_reaction.reset();
        set_animated_image(app.expressions().pickers(), "react", std::nullopt);
        app.send_status_reply(user, status, "Reacted", emoji);
        return;
    }
    if (frame.close) {
        app.profiles().status_reaction.reset();
        set_animated_image(app.expressions().pickers(), "react", std::nullopt);
    }
}

}  // namespace

std::optional<ui::expression::EmojiTile> run_emoji_popup(App& app, const char* id, std::optional<std::uint64_t> channel,
                                                         float x, float y, std::string& search, std::uint64_t opened_pass,
                                                         bool& closed) {
    const auto frame = emoji_popup_frame(app, id, channel, {x, y}, search, opened_pass, false);
    closed = frame.close;
    if (!frame.pick) return std::nullopt;
    if (const auto* standard = std::get_if<ex::StandardTile>(&frame.pick->tile))
        ui::emoji_frecency::push_frequent_emoji(app.expressions().sync.state, standard->emoji);
    return frame.pick->tile;
}

void expression_requests_step(App& app, const FrameSteps&) { gif_search_debounce(app); }

void expression_picker_step(App& app, const FrameSteps& frame) {
    auto& state = app.expressions().pickers();
    if (state.picker) run_picker(app, frame.theme);
    if (app.chat().message_actions.reaction_picker) run_reaction_picker(app);
    if (app.conversation_dialogs().poll_emoji) run_poll_emoji(app);
    if (app.profiles().status_reaction) run_status_reaction(app);
    // The composer records these again while it is drawn.
    state.composer.reset();
    state.expression_buttons.reset();
}

}  // namespace kestrava::app
