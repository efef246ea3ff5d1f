#include "friends/active_now.hpp"

#include <algorithm>

#include "discord/model/origins.hpp"
#include "discord/model/user_name.hpp"
#include "friends/friends_page.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/person.hpp"
#include "ui/presence_line.hpp"
#include "ui/text.hpp"

namespace kestrava::friends {
namespace {

using discord::model::Activity;
using discord::model::ActivityType;
using ui::Color32;

constexpr Color32 kCardBorder{19, 18, 17, 31};
constexpr Color32 kCardOverlay{12, 12, 11, 20};

std::uint64_t started(const Activity& activity) {
    return activity.timestamps && activity.timestamps->start ? *activity.timestamps->start : 0;
}

Color32 hovered_fill(Color32 c) {
    const auto f = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, v * 240 / 255 + 9)); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

// The card's frame; true when clicked.
ui::Response card_frame(const style::Theme& theme, float height, bool extra, ImGuiID id) {
    const ui::Response card = ui::allocate({ui::available_width(), height}, ui::Sense::click, id);
    ui::pointing_hand_on_hover(card);
    auto& list = *ImGui::GetWindowDrawList();
    const Color32 fill = card.hovered ? hovered_fill(theme.bg_secondary_alt) : theme.bg_secondary_alt;
    list.AddRectFilled(card.min, card.max, ui::imgui(fill), 16);
    list.AddRect(card.min, card.max, ui::imgui(kCardBorder), 16, 0, 1);
    list.AddRectFilled(card.min, {card.max.x, card.min.y + 68}, ui::imgui(kCardOverlay), 15,
                       extra ? ImDrawFlags_RoundCornersTop : ImDrawFlags_RoundCornersAll);
    return card;
}

void card_avatar(ImDrawList& list, const Store& store, Id user, ImVec2 top_left) {
    const auto* person = known_user(store, user);
    const ImVec2 min{top_left.x + 15, top_left.y + 18}, max{min.x + 32, min.y + 32};
    ui::avatar(list, min, max, person ? std::optional(person->avatar_or_default(64)) : std::nullopt,
               friend_display_name(store, user));
}

Point pointer_shifted() {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    return {mouse.x - 340, mouse.y};
}

void voice_card(const ActiveNowInput& input, const VoiceCard& card, std::optional<FriendAction>& action) {
    const auto& theme = input.theme;
    const Store& store = input.store;
    const discord::model::Guild* guild = nullptr;
    if (card.guild_id)
        if (const auto found = store.guilds.find(*card.guild_id); found != store.guilds.end()) guild = &found->second;
    const bool extra = card.guild_id.has_value();
    const ui::Response frame =
        card_frame(theme, extra ? 70 + 66 : 70, extra, ImGui::GetID(("voice_card" + card.channel_id.to_string()).c_str()));
    auto& list = *ImGui::GetWindowDrawList();
    card_avatar(list, store, card.friends.front(), frame.min);
    std::vector<std::string> names;
    for (const Id id : card.friends) names.push_back(friend_display_name(store, id));
    const float x = frame.min.x + 15 + 32 + 12;
    float piece_x = x;
    for (const auto& piece : voice_card_names(names))
        piece_x = piece.bold ? ui::paint_text_with_emoji(list, piece.text, ui::family_font("bold", 16),
                                                         theme.header_primary, piece_x, frame.min.y + 25)
                                   .z
                             : ui::paint_text(list, {piece_x, frame.min.y + 25}, ui::Align2::left_center(), piece.text,
                                              ui::default_font(16), theme.header_primary)
                                   .z;
    ui::paint_text(list, {x, frame.min.y + 45}, ui::Align2::left_center(), std::string(i18n::tr("In a Voice Channel")),
                   ui::default_font(14), theme.text_muted);
    ImVec2 section_min{frame.min.x, frame.min.y + 68};
    if (extra) {
        const ImVec2 icon_min{frame.min.x + 15, section_min.y + 17}, icon_max{icon_min.x + 32, icon_min.y + 32};
        const std::string guild_name = guild ? guild->name : std::string();
        if (guild && guild->icon)
            ui::paint_image_cover(list, icon_min, icon_max,
                                  ui::cdn_prefix() + "icons/" + card.guild_id->to_string() + "/" + *guild->icon +
                                      ".png?size=64",
                                  16);
        else {
            list.AddCircleFilled({icon_min.x + 16, icon_min.y + 16}, 16, ui::imgui(theme.bg_tertiary), 32);
            ui::paint_shrunk_box_label(list, icon_min, {icon_min.x + 32, icon_min.y + 32}, ui::acronym(guild_name),
                                       ui::family_font("medium", 12), theme.header_primary, 8, 3);
        }
        ui::paint_text(list, {icon_max.x + 12, icon_min.y + 7}, ui::Align2::left_center(), guild_name,
                       ui::family_font("bold", 14), theme.header_primary);
        const auto channel = store.channels.find(card.channel_id);
        const std::string channel_name = channel != store.channels.end() ? channel->second.name.value_or("") : "";
        ui::paint_text(list, {icon_max.x + 12, icon_min.y + 7 + 18}, ui::Align2::left_center(), "\uE767",
                       ui::family_font("icons", 14), theme.text_muted);
        ui::paint_text(list, {icon_max.x + 30, icon_min.y + 7 + 18}, ui::Align2::left_center(), channel_name,
                       ui::default_font(12), theme.text_muted);
    }
    if (!frame.clicked) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (extra && mouse.y >= section_min.y) action = FriendAction{.kind = kSelectGuild, .id = *card.guild_id};
    else action = FriendAction{.kind = kProfile, .id = card.friends.front(), .position = pointer_shifted()};
}

std::string headline(const Activity& activity, std::uint64_t now_ms) {
    const std::initializer_list<i18n::Arg> name{{"name", activity.name}};
    switch (activity.type) {
        case ActivityType::watching: return i18n::tr_args("Watching {name}", name);
        case ActivityType::listening: return i18n::tr_args("Listening to {name}", name);
        case ActivityType::streaming: return i18n::tr_args("Streaming {name}", name);
        default: break;
    }
    const std::uint64_t start = started(activity);
    if (start == 0) return activity.name;
    return activity.name + " – " + short_duration(now_ms > start ? now_ms - start : 0);
}

// The detail section's picture: the application's icon, else the large asset image.
std::optional<std::string> detail_picture(const ActiveNowInput& input, const Activity& activity) {
    if (activity.application_id)
        if (auto icon = input.app_icon(*activity.application_id)) return icon;
    if (activity.assets && activity.assets->large_image) return activity.asset_url(*activity.assets->large_image);
    return std::nullopt;
}

// True when the card shows a running time.
bool activity_card(const ActiveNowInput& input, const ActivityCard& card, std::optional<FriendAction>& action) {
    const auto& theme = input.theme;
    const Activity& activity = card.activity;
    const ui::Response frame =
        card_frame(theme, 70 + 66, true, ImGui::GetID(("activity_card" + card.user_id.to_string()).c_str()));
    auto& list = *ImGui::GetWindowDrawList();
    card_avatar(list, input.store, card.user_id, frame.min);
    const float x = frame.min.x + 15 + 32 + 12;
    const float right = frame.max.x - 12;
    list.PushClipRect({x, frame.min.y}, {right, frame.min.y + 68}, true);
    ui::paint_text_with_emoji(list, friend_display_name(input.store, card.user_id), ui::family_font("bold", 16),
                              theme.header_primary, x, frame.min.y + 25);
    ui::paint_text(list, {x, frame.min.y + 45}, ui::Align2::left_center(), headline(activity, input.now_ms),
                   ui::default_font(14), theme.text_muted);
    list.PopClipRect();
    const float section = frame.min.y + 68;
    float text_x = frame.min.x + 15;
    if (const auto picture = detail_picture(input, activity)) {
        ui::paint_image_cover(list, {text_x, section + 13}, {text_x + 40, section + 53}, *picture, 8);
        text_x += 40 + 12;
    }
    const auto lines = activity_detail_lines(card, input.now_ms);
    list.PushClipRect({text_x, section}, {right, frame.max.y}, true);
    float y = lines.size() >= 3 ? section + 16 : lines.size() == 2 ? section + 24 : section + 33;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool title = i == 0;
        ui::paint_text(list, {text_x, y}, ui::Align2::left_center(), lines[i],
                       title ? ui::family_font("bold", 14) : ui::default_font(12),
                       title ? theme.header_primary : theme.text_muted);
        y += title ? 18 : 16;
    }
    list.PopClipRect();
    if (frame.clicked) action = FriendAction{.kind = kProfile, .id = card.user_id, .position = pointer_shifted()};
    return started(activity) != 0;
}

}  // namespace

const discord::model::User* known_user(const Store& store, Id id) {
    if (const auto user = store.users.find(id); user != store.users.end()) return &user->second;
    if (const auto rel = store.relationships.find(id); rel != store.relationships.end() && rel->second.user)
        return &*rel->second.user;
    return nullptr;
}

std::string friend_display_name(const Store& store, Id user) {
    if (const auto rel = store.relationships.find(user);
        rel != store.relationships.end() && rel->second.nickname && !rel->second.nickname->empty())
        return *rel->second.nickname;
    const auto* person = known_user(store, user);
    if (!person) return std::string(i18n::tr("Unknown"));
    const std::string& name = discord::model::display_name(*person);
    return name.empty() ? std::string(i18n::tr("Unknown")) : name;
}

std::vector<std::string> activity_detail_lines(const ActivityCard& card, std::uint64_t now_ms) {
    const Activity& activity = card.activity;
    const bool details = activity.details && !activity.details->empty();
    std::vector<std::string> lines{details ? *activity.details : activity.name};
    std::string second;
    if (activity.type == ActivityType::listening) second = ui::activity_subtitle(activity);
    else if (activity.state && !activity.state->empty()) second = *activity.state;
    else if (!details)
        second = i18n::tr_count("{n} People", "n", card.others.size());
    if (!second.empty()) lines.push_back(std::move(second));
    if (const std::uint64_t start = started(activity); start != 0)
        lines.push_back(i18n::tr_args("{time} elapsed", {{"time", short_duration(now_ms > start ? now_ms - start : 0)}}));
    return lines;
}

ActiveNowCards active_now_cards(const Store& store) {
    const auto is_friend = [&](Id id) {
        const auto rel = store.relationships.find(id);
        return rel != store.relationships.end() && rel->second.type == discord::model::RelationshipType::friend_;
    };
    ActiveNowCards cards;
    for (const auto& [channel_id, users] : store.voice_channel_users) {
        VoiceCard card{.users = users, .channel_id = channel_id};
        std::ranges::copy_if(users, std::back_inserter(card.friends), is_friend);
        if (card.friends.empty()) continue;
        if (const auto channel = store.channels.find(channel_id); channel != store.channels.end())
            card.guild_id = channel->second.guild_id;
        cards.voice.push_back(std::move(card));
    }
    // The store's maps have no order of their own (their hash is seeded per run): equals go by id.
    std::ranges::sort(cards.voice, [](const VoiceCard& a, const VoiceCard& b) {
        if (a.users.size() != b.users.size()) return a.users.size() > b.users.size();
        return a.channel_id < b.channel_id;
    });

    for (const auto& [id, relationship] : store.relationships) {
        if (relationship.type != discord::model::RelationshipType::friend_ || store.status_of(id) == "offline") continue;
        const auto presence = store.presences.find(id);
        if (presence == store.presences.end()) continue;
        const auto& activities = presence->second.activities;
        const auto first = std::ranges::find_if(activities, [](const Activity& a) { return a.type != ActivityType::custom_status; });
        if (first == activities.end()) continue;
        cards.activities.push_back({.activity = *first, .user_id = id});
    }
    std::ranges::sort(cards.activities, [](const ActivityCard& a, const ActivityCard& b) {
        if (started(a.activity) != started(b.activity)) return started(a.activity) > started(b.activity);
        return a.user_id < b.user_id;
    });
    std::vector<std::string> keys;
    for (const auto& card : cards.activities) keys.push_back(ui::lowered_name(card.activity.name));
    for (std::size_t i = 0; i < cards.activities.size(); ++i)
        for (std::size_t j = 0; j < cards.activities.size(); ++j)
            if (keys[j] == keys[i]) cards.activities[i].others.push_back(cards.activities[j].user_id);
    return cards;
}

std::vector<i18n::SentencePiece> voice_card_names(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    const std::string shown = names.size() >= 2 ? names[0] + ", " + names[1] : names[0];
    if (names.size() <= 2) return {{shown, true}};
    if (names.size() == 3) return i18n::sentence_pieces(i18n::marked("{names} and 1 other"), {{"names", shown, true}});
    return i18n::sentence_pieces(i18n::marked("{names} and {n} others"),
                                 {{"names", shown, true}, {"n", std::to_string(names.size() - 2)}});
}

std::uint64_t tick_delay_ms(std::uint64_t now_ms) {
    const std::uint64_t m = now_ms % 1000;
    return m < 6 ? 5 - m : 1005 - m;
}

std::string short_duration(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    const auto two = [](std::uint64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (seconds >= 3600) return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
    return std::to_string(seconds / 60) + ":" + two(seconds % 60);
}

std::optional<std::uint64_t> active_now(const ActiveNowInput& input, std::optional<FriendAction>& action) {
    const auto& theme = input.theme;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 window = ImGui::GetWindowPos();
    list.AddLine({window.x + 0.5f, window.y}, {window.x + 0.5f, window.y + ImGui::GetWindowHeight()},
                 ui::imgui(theme.border), 1);
    const ui::Response band = ui::allocate({ui::available_width(), 24}, ui::Sense::hover);
    ui::paint_text(list, {band.min.x, band.center().y}, ui::Align2::left_center(), std::string(i18n::tr("Active Now")),
                   ui::family_font("bold", 20), theme.header_primary);
    ImGui::Dummy({1, 12});
    std::optional<std::uint64_t> tick;
    if (input.cards.empty()) {
        ImGui::Dummy({1, 4});
        ui::label(std::string(i18n::tr("It's quiet for now...")), ui::family_font("bold", 16), theme.header_primary);
        ImGui::Dummy({1, 4});
        ui::wrapped(std::string(i18n::tr("When a friend starts an activity—like playing a game or hanging out on "
                                         "voice—we'll show it here!")),
                    ui::default_font(14), theme.text_muted);
    } else {
        ImGui::BeginChild("active_now_cards", {0, 0}, false, ImGuiWindowFlags_NoBackground);
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
        bool first = true;
        for (const auto& card : input.cards.voice) {
            if (!std::exchange(first, false)) ImGui::Dummy({1, 12});
            voice_card(input, card, action);
        }
        for (const auto& card : input.cards.activities) {
            if (!std::exchange(first, false)) ImGui::Dummy({1, 12});
            if (activity_card(input, card, action)) tick = tick_delay_ms(input.now_ms);
        }
        ImGui::PopStyleVar();
        ImGui::EndChild();
    }
    ImGui::PopStyleVar();
    return tick;
}

}  // namespace kestrava::friends
