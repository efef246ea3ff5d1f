#include "settings/privacy_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <tuple>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "backend/registry_tasks.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "persistence/local_prefs.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace json = boost::json;
namespace proto = discord::settings_proto;
using i18n::marked;

namespace {

constexpr ui::Color32 kTick = ui::Color32::from_rgb(0xC4, 0x51, 0x1F);

void take_consent_answer(Host& host) {
    auto saved = take_save_answer(host, "us:consent-post", kConsentKey, "/users/@me/consent");
    if (saved && saved->is_object()) host.replace_result(std::string(kConsentKey), std::move(*saved));
}

void consent_row(Host& host, const style::Theme& theme, std::string_view name, std::string_view title,
                 std::string_view description) {
    const auto current = consent_value(host, name);
    if (!current) return locked_row(theme, title, description, Locked::web_only);
    if (const auto flipped = ui::settings::row(theme, title, description, *current)) set_consent(host, name, *flipped);
}

void take_harvest_answer(Host& host) {
    auto answer = host.take_result(kHarvestPostKey);
    if (!answer) return;
    if (!*answer) {
        host.push_toast(i18n::tr_args("Couldn't request your data: {e}", {{"e", answer->error().text}}), true);
        return;
    }
    host.replace_result(std::string(kHarvestKey), std::move(**answer));
    host.push_toast(std::string(i18n::tr("Data requested. Discord will email you when it's ready.")), false);
}

bool check_box(const style::Theme& theme, std::string_view label, bool& ticked) {
    const ui::Response r = ui::allocate({ImGui::GetContentRegionAvail().x, 28}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (r.clicked) ticked = !ticked;
    if (r.visible) {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImVec2 box_min{r.min.x, r.center().y - 10}, box_max{r.min.x + 20, r.center().y + 10};
        if (ticked) {
            list.AddRectFilled(box_min, box_max, ui::imgui(kTick), 4);
            ui::paint_icon_glyph(list, {box_min.x + 10, r.center().y}, ui::kCheckGlyph, 12, ui::Color32::white());
        } else {
            list.AddRect(box_min, box_max, ui::imgui(r.hovered ? theme.header_primary : theme.interactive_normal), 4, 0, 2);
        }
        ui::paint_text(list, {r.min.x + 30, r.center().y}, ui::Align2::left_center(), std::string(i18n::tr_runtime(label)),
                       ui::default_font(15), theme.text_normal);
    }
    return r.clicked;
}

void data_request(Host& host, const style::Theme& theme) {
    if (!host.demo()) host.request_once(kHarvestKey, "/users/@me/harvest");
    take_harvest_answer(host);
    constexpr std::string_view title = marked("Request my data");
    constexpr std::string_view description =
        marked("If you need a copy of your personal data from your account's entire history, you can get it here.");
    if (const auto requested = data_request_time(host)) {
        described_value_row(theme, title, description,
                            i18n::tr_args("Requested on {date}", {{"date", ui::settings::format_date(*requested)}}));
        return;
    }
    DataRequestPanel& panel = host.window().data_request;
    if (ui::settings::button_row(theme, title, description, panel.open ? marked("Never mind") : marked("Request Data"),
                                 ui::settings::SettingsButtonKind::secondary))
        panel.open = !panel.open;
    if (!panel.open) return;
    bool submit = false;
    framed_card(theme, {16, 16}, [&](float) { submit = data_request_form(theme, panel, host.demo()); });
    ImGui::Dummy({1, 8});
    if (!submit) return;
    host.start_request(kHarvestPostKey, backend::HttpMethod::post, "/users/@me/harvest", data_request_body(panel.categories));
    panel.open = false;
}

// Stored inverted, and shown on only while the field is present and 0.
void discoverable_switch(Host& host, const style::Theme& theme) {
    constexpr std::string_view title = marked("Show my message content from Discoverable channels on web pages");
    constexpr std::string_view description =
        marked("Allow message content that you send in Discoverable channels to appear on web pages. Admins of "
               "Discoverable servers control which channels are Discoverable. These messages will appear as you wrote "
               "them, but won't show your username.");
    if (!synced_available(host)) return locked_row(theme, title, description, Locked::web_only);
    const auto stored = synced_uint(host, proto::SettingPath::no_discoverable_content);
    if (const auto flipped = ui::settings::row(theme, title, description, discoverable_shown(stored)))
        set_synced_setting(host, proto::SettingPath::no_discoverable_content, {proto::SettingValue::WrappedBool{!*flipped}});
}

void kestrava_badge(Host& host, const style::Theme& theme) {
    ui::settings::heading(theme, marked("Kestrava"));
    const std::string_view description =
        backend::registry::base_url()
            ? marked("Shows other Kestrava users a Kestrava badge on your profile, with how long you've used Kestrava and "
                     "whether you're on it now (not while you're Invisible), and shows you theirs. While on, Kestrava "
                     "tells Kestrava's registry server every few minutes that you're using it, and asks it about the "
                     "profiles you open; the server sees your IP address and a hash of your user ID, which anyone who "
                     "knows your ID can work out. While off, Kestrava doesn't contact it at all.")
            : marked("Shows other Kestrava users a Kestrava badge on your profile, with how long you've used Kestrava and "
                     "whether you're on it now. Badges are off in this build.");
    // The announcement follows the switch in the frame's upkeep.
    local_switch(host, marked("Show that I use Kestrava"), description, host.prefs().share_kestrava, true);
}

void profile_privacy(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 1, marked("Profile Privacy"));
    note(theme, marked("Control who can see your profile info – like your bio and connected accounts."));
    ImGui::Dummy({1, 4});
    if (account_settings_ready(host, theme)) {
        ui::settings::heading(theme, marked("Share my full profile with"));
        static constexpr std::array<std::tuple<std::uint64_t, std::string_view, std::string_view>, 3> kChoices{{
            {3, marked("Friends & All Servers"), marked("Your full profile is visible to friends and any server you join.")},
            {2, marked("Friends & Small Servers Only"),
             marked("Your full profile is visible to friends and any server you join with 200 or fewer members. Everyone "
                    "else sees a limited version.")},
            {1, marked("Friends Only"), marked("Your full profile is visible to friends. Everyone else sees a limited version.")},
        }};
        const std::uint64_t current = profile_visibility(host);
        for (const auto& [value, label, text] : kChoices)
            if (ui::settings::radio_row(theme, label, text, current == value) && current != value)
                set_account_setting(host, "profile_visibility", json::value(value));
        ImGui::Dummy({1, 12});
    }
    synced_switch_or_link(host, theme, marked("Share when I update my profile"),
                          marked("Allow friends to receive a push notification when you update your profile."),
                          proto::SettingPath::share_profile_updates, true);
    if (ui::settings::link_row(theme, "activity", marked("Activity Privacy"),
                               marked("Control how your game and app activity is shared – what's visible and who sees it.")))
        open_settings(host.window(), UserSettingsPage::activity_privacy);
}

}  // namespace

json::value data_request_body(const std::array<bool, 7>& ticked) {
    json::array backends;
    for (std::size_t i = 0; i < kDataCategories.size(); ++i)
        if (ticked[i]) backends.emplace_back(kDataCategories[i].backend);
    return json::object{{"backends", std::move(backends)}};
}

bool data_request_allowed(const std::array<bool, 7>& ticked, bool demo) {
    return !demo && std::ranges::any_of(ticked, [](bool on) { return on; });
}

std::optional<std::string> data_request_time(Host& host) {
    const Answer* stored = host.result(kHarvestKey);
    if (!stored || !*stored) return std::nullopt;
    const json::object* request = (*stored)->if_object();
    const json::value* created = request ? request->if_contains("created_at") : nullptr;
    if (!created || !created->is_string()) return std::nullopt;
    return std::string(created->get_string());
}

bool discoverable_shown(std::optional<std::uint64_t> stored) { return stored && *stored == 0; }

std::uint64_t profile_visibility(Host& host) {
    const auto value = account_setting_value(host, "profile_visibility");
    if (!value || !value->is_number()) return 3;
    boost::system::error_code error;
    const auto number = value->to_number<std::uint64_t>(error);
    return error ? 3 : number;
}

bool data_request_form(const style::Theme& theme, DataRequestPanel& panel, bool demo) {
    ui::label(std::string(i18n::tr("Submit Data Request")), ui::family_font("medium", 16), theme.header_primary);
    ImGui::Dummy({1, 4});
    ui::wrapped(std::string(i18n::tr("Select the data that you'd like to be included in your data package. Some "
                                     "selections, like Messages, may delay the delivery of your package and it may take "
                                     "up to 30 days to collect your data. Discord emails you at your account's address "
                                     "when the package is ready.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 8});
    for (std::size_t i = 0; i < kDataCategories.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        check_box(theme, kDataCategories[i].label, panel.categories[i]);
        ImGui::PopID();
    }
    ImGui::Dummy({1, 16});
    return ui::settings::button(theme, marked("Request My Data"), ui::settings::SettingsButtonKind::primary,
                                data_request_allowed(panel.categories, demo))
        .clicked;
}

void privacy_page(Host& host, const style::Theme& theme) {
    if (!host.demo()) host.request_once(kConsentKey, "/users/@me/consent");
    take_consent_answer(host);
    ui::settings::section_heading(theme, 0, marked("How Discord Uses My Data"));
    locked_row(theme, marked("Use data to make Discord work"),
               marked("In order to provide you with the basic Discord service, Discord needs to store and process some "
                      "data, such as your messages, what servers you're in and your Direct Messages. By using Discord, you "
                      "allow Discord to provide this basic service. You can stop this by Disabling or Deleting your "
                      "account."),
               Locked::always_on);
    consent_row(host, theme, "usage_statistics", marked("Use data to improve Discord"),
                marked("Allow Discord to use and process my information to understand and improve Discord's services."));
    consent_row(host, theme, "personalization", marked("Use data to personalise my Discord experience"),
                marked("Allows Discord to use information, such as who you talk to and what games you play, to "
                       "personalise Discord for you."));
    inverted_synced_switch_or_link(
        host, theme, marked("Use my Discord activity to personalise Sponsored Content"),
        marked("Allows Discord to personalise Sponsored Content, like Quests, using your Discord activity, such as the "
               "games you play. If you opt out you may still see Quests, but they won't be personalised."),
        proto::SettingPath::no_activity_ads);
    inverted_synced_switch_or_link(
        host, theme, marked("Use third-party data to personalise Sponsored Content"),
        marked("Allows Discord to personalise Sponsored Content, like Quests, using data Discord receives from advertisers "
               "and third-party data providers. If you opt out, you may still see Quests, but they won't be personalised "
               "using data from third parties."),
        proto::SettingPath::no_third_party_ads);
    discoverable_switch(host, theme);
    synced_switch_or_link(host, theme, marked("Allow my voice to be recorded in Clips"),
                          marked("Allows your voice to be included when someone in the same voice channel uses Clips."),
                          proto::SettingPath::voice_clips, true);
    data_request(host, theme);
    kestrava_badge(host, theme);
    profile_privacy(host, theme);
}

}  // namespace kestrava::settings
