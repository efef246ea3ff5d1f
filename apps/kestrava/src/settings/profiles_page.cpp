/*
 * Draws the own user's profile form and preview anew each frame and turns the edits into PATCH
 * requests. The saved values are derived again every frame from the store's user and the loaded
 * profile, while the typed ones stay in the window state; a difference between the two brings up
 * the save bar. Saves and avatar uploads run under separate request keys, and their answers are
 * polled at the end of the page. When a whole save has gone through, the edit is dropped and the
 * next complete frame rebuilds it. A chosen avatar file comes in through a queue drained at the
 * start of the page.
 */
#include "settings/profiles_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <utility>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "settings/account_settings.hpp"
#include "discord/model/profile.hpp"
#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "login/gtk_file_sources.hpp"
#include "settings/colour_button.hpp"
#include "settings/host.hpp"
#include "settings/server_tag_picker.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "profiles/theme_colors.hpp"
#include "ui/colors.hpp"
#include "ui/field_card.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/translate.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/upload_image.hpp"
#include "util/utf8.hpp"

namespace kestrava::settings {

namespace {

namespace json = boost::json;
using discord::model::Id;
using ui::settings::SettingsButtonKind;

constexpr std::uint32_t kAvatarSide = 512;
constexpr float kProfileFormWidth = 380;
constexpr std::uint64_t kAvatarBytes = 4'194'304;
// The colour a profile without theme colours starts from.
constexpr std::uint32_t kFirstThemeColour = 0xC4511F;

// Earlier candidates win, and the winner is returned untrimmed: with "  " and then "she/her ", the
// result is "she/her " with its trailing space. The pointers spare copying the optionals and must
// not be null.
std::string first_with_content(std::initializer_list<const std::optional<std::string>*> candidates) {
    for (const auto* candidate : candidates)
        if (*candidate && !util::trim_white_space(**candidate).empty()) return **candidate;
    return {};
}

void profile_caption(const style::Theme& theme, std::string_view key) {
    ui::label(ui::tr(key), ui::default_font(12), theme.header_secondary);
}

// Moves the cursor by exactly this height. No item is submitted, so ImGui adds no item spacing of
// its own.
void vertical_space(float height) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({at.x, at.y + height});
}

ui::TextEditOptions profile_field_options(std::size_t limit, const style::Theme& theme) {
    ui::TextEditOptions options;
    options.char_limit = limit;
    options.colors.text = theme.text_normal;
    return options;
}

// The profile's theme colours: the primary one only when the profile uses two, the accent always.
void profile_colour_pickers(const style::Theme& theme, ProfileEdit& edit, ColourButtonPicking& picking) {
    // A local copy, so showing the starting colour does not yet give the profile theme colours.
    std::array<std::uint32_t, 2> colours = edit.theme_colors.value_or(
        std::array<std::uint32_t, 2>{kFirstThemeColour, kFirstThemeColour});
    bool changed = false;
    ImGui::BeginGroup();
    if (edit.two_colours) {
        changed |= colour_button(theme, 0, colours[0], picking, {56, 32}, 8);
        ImGui::SameLine(0, 8);
    }
    // The accent keeps number 1 even when it is the only button, so both the number and the array
    // index mean the same colour in either mode.
    changed |= colour_button(theme, 1, colours[1], picking, {56, 32}, 8);
    ImGui::EndGroup();
    // Without a pick the edit is left untouched; writing the starting colours here would count as
    // an unsaved change.
    if (!changed) return;
    // With one colour both entries must match, the form saved_profile gives a single colour.
    // Picking the saved colour again therefore makes the edit equal to the saved one.
    if (!edit.two_colours) colours[0] = colours[1];
    edit.theme_colors = colours;
}

// The three fields, then the avatar row: 380 points wide.
void profile_form(Host& host, const style::Theme& theme, ProfileEdit& edit) {
    ImGui::BeginGroup();
    // An item of no height holds the group at full width, so the preview column beside it starts
    // at a steady x.
    ImGui::Dummy({kProfileFormWidth, 0});
    {
    // The inner braces end this object's life before EndGroup, so it covers the fields and the
    // button but not the preview column.
    ui::NarrowedLayout narrowed(ImGui::GetCursorScreenPos().x + kProfileFormWidth);
    ui::labelled_field_card(theme, "profile_display_name", i18n::marked("Display Name"), edit.global_name, false,
                            profile_field_options(kDisplayNameLimit, theme));
    ui::labelled_field_card(theme, "profile_pronouns", i18n::marked("Pronouns"), edit.pronouns, false,
                            profile_field_options(kPronounsLimit, theme));
    ui::labelled_field_card(theme, "profile_bio", i18n::marked("About Me"), edit.bio, true,
                            profile_field_options(kAboutMeLimit, theme));
    profile_caption(theme, i18n::marked("Avatar"));
    vertical_space(4);
    if (ui::settings::button(theme, i18n::marked("Change Avatar"), SettingsButtonKind::primary).clicked) change_avatar(host);
    }
    ImGui::EndGroup();
}

// The user name and, when there are any, the pronouns after a dot.
void profile_username_row(const style::Theme& theme, const std::string& username, std::string_view pronouns) {
    // The texts and the dot go straight to the draw list, which takes no layout space; the Dummy
    // at the end reserves what was painted.
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ui::FontId font = ui::default_font(14);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 name = ui::measure(username, font);
    ui::paint_text(list, at, ui::Align2::left_top(), username, font, theme.header_primary);
    float x = at.x + name.x;
    const std::string_view shown = shown_pronouns(pronouns);
    if (!shown.empty()) {
        const float middle = at.y + name.y / 2;
        // The dot sits in the middle of an 18 point gap: its centre is 9 points after the name,
        // and the pronouns start at 18.
        list.AddCircleFilled({x + 6 + 3, middle}, 2, ui::imgui(theme.text_normal), 12);
        x += 6 + 6 + 6;
        ui::paint_text(list, {x, at.y}, ui::Align2::left_top(), std::string(shown), font, theme.header_primary);
        x += ui::measure(shown, font).x;
    }
    ImGui::Dummy({x - at.x, std::max(name.y, 18.0f)});
}

void profile_preview_column(const style::Theme& theme, const discord::model::User& me, const ProfileEdit& edit) {
    ImGui::BeginGroup();
    profile_caption(theme, i18n::marked("Preview"));
    vertical_space(6);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The avatar gets the saved display name, or the user name when that is blank; the label below
    // it follows the text being typed.
    const std::string& initial_from = me.global_name && !util::trim_white_space(*me.global_name).empty() ? *me.global_name
                                                                                                        : me.username;
    ui::avatar(*ImGui::GetWindowDrawList(), at, {at.x + 96, at.y + 96}, me.avatar_or_default(160), initial_from);
    ImGui::Dummy({96, 96});
    vertical_space(8);
    ui::label(preview_name(edit.global_name, me.username), ui::family_font("bold", 20), theme.header_primary);
    profile_username_row(theme, me.username, edit.pronouns);
    ImGui::EndGroup();
}

// The preview, on a card of the edited theme colours when the profile has them.
void profile_preview(const style::Theme& theme, const discord::model::User& me, const ProfileEdit& edit) {
    if (!edit.theme_colors) {
        profile_preview_column(theme, me, edit);
        return;
    }
    const auto [primary, accent] = *edit.theme_colors;
    const style::Theme palette = ui::profile::card_palette(theme, std::pair{primary, accent});
    const ui::profile::ProfileThemeColors card = ui::profile::mix_theme_colors(primary, accent);
    constexpr float kPad = 12;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The card's size is known only after its content is laid out, yet it must lie behind it. The
    // content is drawn into channel 1 first, the background into channel 0 afterwards, and the
    // merge puts channel 0 underneath. Each split needs its merge, so the early return stands
    // before it.
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::BeginGroup();
    vertical_space(kPad);
    ImGui::Indent(kPad);
    profile_preview_column(palette, me, edit);
    ImGui::Unindent(kPad);
    ImGui::EndGroup();
    const ImVec2 min = ImGui::GetItemRectMin();
    // The top and left padding lie inside the group, through the vertical space and the indent, so
    // only the right and bottom edges are pushed out.
    const ImVec2 max{ImGui::GetItemRectMax().x + kPad, ImGui::GetItemRectMax().y + kPad};
    list.ChannelsSetCurrent(0);
    // The corners run clockwise from the top left, so this is a vertical gradient from primary at
    // the top to accent at the bottom.
    list.AddRectFilledMultiColor(min, max, ui::imgui(card.card_primary), ui::imgui(card.card_primary),
                                 ui::imgui(card.card_accent), ui::imgui(card.card_accent));
    list.ChannelsMerge();
    // The bottom padding was only painted; this moves the layout past it.
    ImGui::Dummy({1, kPad});
}

// The unsaved-changes bar under the fields; Save sends what changed, Reset takes the saved texts back.
void unsaved_changes_host(Host& host, const style::Theme& theme, ProfileEdit& edit, const ProfileEdit& saved) {
    ImGui::Dummy({1, 16});
    const bool busy = host.in_flight("us:me-patch") || host.in_flight("us:profile-patch");
    const auto report = ui::settings::unsaved_changes_bar(theme, busy);
    if (report.save) {
        // Cleared before the new requests start, or a refusal from an earlier attempt would keep
        // the edit from being rebuilt after this one succeeds.
        host.window().profile_save_refused = false;
        for (auto& request : profile_saves(edit, saved))
            host.start_request(request.key, backend::HttpMethod::patch, std::move(request.path), std::move(request.body));
    }
    if (report.reset) edit = saved;
}

// These must stay equal to the keys written out in profile_saves, upload_avatar and the busy
// check, or answers would never be picked up.
constexpr std::string_view kNameSave = "us:me-patch", kProfileSave = "us:profile-patch", kAvatarSave = "us:avatar";

// The other save of "Save Changes" is still out or its answer not yet taken.
bool other_save_pending(const Host& host, std::string_view key) {
    // Meant for the two text saves only: any other key would be paired with the name save, so the
    // caller rules out the avatar first.
    const std::string_view other = key == kNameSave ? kProfileSave : kNameSave;
    return host.in_flight(other) || host.result(other) != nullptr;
}

}  // namespace

bool take_profile_save_answers(Host& host) {
    auto& window = host.window();
    for (const std::string_view key : {kNameSave, kProfileSave, kAvatarSave}) {
        auto answer = host.take_result(key);
        if (!answer) continue;
        // A refusal moves on to the next key, while a success returns at once. One call can thus
        // report several refusals but at most one success; later answers wait for another call.
        if (!*answer) {
            host.push_toast(i18n::tr_args("Couldn't save your profile: {e}", {{"e", answer->error().text}}), true);
            if (key != kAvatarSave) window.profile_save_refused = true;
            continue;
        }
        auto user = discord::model::User::deserialize_value_ref(**answer);
        // The stored user is replaced only by an answer that parses as a user with a user name, so
        // another kind of answer can't wipe it.
        if (user && !user->username.empty()) host.store().me = std::move(*user);
        // The loaded profile still has the old texts and colours. Once it is forgotten,
        // profiles_page finds none and asks for it again.
        if (key == kProfileSave && host.store().me) {
            const std::pair<Id, std::optional<Id>> own{host.store().me->id, std::nullopt};
            host.forget_profile(own);
        }
        host.push_toast(std::string(i18n::tr("Profile saved.")), false);
        // Built again from the saved values once the whole save went through;
        // an avatar's upload leaves the texts being typed alone.
        if (key != kAvatarSave && !window.profile_save_refused && !other_save_pending(host, key))
            window.profile_edit.reset();
        return true;
    }
    return false;
}

// Trimming only decides which name is used: " Ana " is returned with its spaces, "   " gives the
// user name.
std::string preview_name(std::string_view typed, std::string_view username) {
    return std::string(util::trim_white_space(typed).empty() ? username : typed);
}

std::string_view shown_pronouns(std::string_view pronouns) { return util::trim_white_space(pronouns); }

ProfileEdit saved_profile(const discord::model::User& me, const discord::model::UserProfile* profile) {
    // A lasting empty value lets the references below bind to an existing object in either case,
    // without copying strings. It also makes a missing profile read like one with empty fields.
    static const std::optional<std::string> kNone;
    const auto& member = profile && profile->guild_member_profile ? profile->guild_member_profile->pronouns : kNone;
    const auto& own = profile && profile->user_profile ? profile->user_profile->pronouns : kNone;
    const auto& member_bio = profile && profile->guild_member_profile ? profile->guild_member_profile->bio : kNone;
    const auto& own_bio = profile && profile->user_profile ? profile->user_profile->bio : kNone;
    const auto& record_bio = profile ? profile->user.bio : kNone;
    // The order of the candidates is the precedence: the member profile's text, then the user
    // profile's, and for the bio the user record's last.
    ProfileEdit saved{.global_name = me.global_name.value_or(""),
                      .pronouns = first_with_content({&member, &own}),
                      .bio = first_with_content({&member_bio, &own_bio, &record_bio}),
                      .theme_colors = std::nullopt,
                      .two_colours = false};
    const auto* colours = profile && profile->user_profile ? &profile->user_profile->theme_colors : nullptr;
    if (colours && *colours && !(*colours)->empty()) {
        const auto& list = **colours;
        saved.two_colours = list.size() >= 2;
        // A single colour fills both places: {0x112233} becomes {0x112233, 0x112233} with
        // two_colours false. Colours after the second are ignored.
        saved.theme_colors = std::array<std::uint32_t, 2>{list[0], saved.two_colours ? list[1] : list[0]};
    }
    return saved;
}

std::vector<ProfileSave> profile_saves(const ProfileEdit& edited, const ProfileEdit& saved) {
    std::vector<ProfileSave> out;
    // The raw texts are compared but the trimmed one is sent, so adding a space to "Ana" still
    // makes a request, with "Ana" in it.
    if (edited.global_name != saved.global_name) {
        const std::string_view name = util::trim_white_space(edited.global_name);
        out.push_back({"us:me-patch", "/users/@me",
                       json::object{{"global_name", name.empty() ? json::value(nullptr) : json::value(name)}}});
    }
    json::object profile;
    if (edited.pronouns != saved.pronouns || edited.bio != saved.bio) {
        profile["pronouns"] = edited.pronouns;
        profile["bio"] = edited.bio;
    }
    if (edited.theme_colors && edited.theme_colors != saved.theme_colors)
        profile["theme_colors"] = json::array{(*edited.theme_colors)[0], (*edited.theme_colors)[1]};
    // Texts and colours share one request. Changing only the bio gives a single entry, holding
    // pronouns and bio; with no change at all the list is empty.
    if (!profile.empty()) out.push_back({"us:profile-patch", "/users/@me/profile", std::move(profile)});
    return out;
}

void upload_avatar(Host& host, const std::filesystem::path& path) {
    auto image = ui::load_image_data_url(path, kAvatarSide, kAvatarBytes);
    if (!image) {
        host.push_toast(std::move(image.error()), true);
        return;
    }
    // Goes to the same path as the display name but under its own key, so the two can be told
    // apart when answers are taken.
    host.start_request("us:avatar", backend::HttpMethod::patch, "/users/@me",
                      json::value(json::object{{"avatar", image->data_url}}));
}

void change_avatar(Host& host) {
    AvatarChooser& chooser = host.window().avatar;
    // The callback may run after this function has returned, so it holds its own copy of the
    // answers handle instead of a reference to the local chooser. An empty choice is pushed too.
    const bool asked = gtk_desktop::choose_file(
        std::string(i18n::tr("Change Avatar")),
        {.name = std::string(i18n::tr("Images")), .extensions = {"png", "jpg", "jpeg", "gif", "webp"}},
        [answers = chooser.answers](std::optional<std::filesystem::path> chosen) { answers->push(std::move(chosen)); });
    if (!asked) {
        host.push_toast(std::string(i18n::tr("Couldn't open the file chooser.")), true);
        return;
    }
    // Counted only once the chooser was really asked for; otherwise take_chosen_avatar would keep
    // requesting frames for an answer that can't come.
    ++chooser.waiting;
    host.request_frame_after(std::chrono::milliseconds(100));
}

void take_chosen_avatar(Host& host) {
    AvatarChooser& chooser = host.window().avatar;
    if (chooser.waiting == 0) return;
    for (auto& chosen : chooser.answers->drain().items) {
        // Every answer counts down, even one without a file. With two choosers waiting and one
        // empty answer, the count drops to 1 and polling goes on.
        --chooser.waiting;
        if (chosen) upload_avatar(host, *chosen);
    }
    // The chooser's answer wakes no frame by itself.
    if (chooser.waiting > 0) host.request_frame_after(std::chrono::milliseconds(100));
}

void profiles_page(Host& host, const style::Theme& theme) {
    ui::settings::subheading(theme, i18n::marked("Profiles"));
    // Comes before the early returns, so a chosen file is still taken while the user or the
    // profile is loading.
    take_chosen_avatar(host);
    const auto& me = host.store().me;
    if (!me) {
        interaction_spinner(theme);
        return;
    }
    const std::pair<Id, std::optional<Id>> own{me->id, std::nullopt};
    const discord::model::UserProfile* profile = host.profile(own);
    if (!profile) {
        host.ask_profile(own);
        interaction_spinner(theme);
        return;
    }
    auto& state = host.window();
    const ProfileEdit saved = saved_profile(*me, profile);
    // Built only when there is none, so typed text survives from frame to frame although the saved
    // values are derived anew each time.
    if (!state.profile_edit) state.profile_edit = saved;
    ProfileEdit& edit = *state.profile_edit;
    ImGui::BeginGroup();
    profile_form(host, theme, edit);
    ImGui::SameLine(0, 24);
    ImGui::BeginGroup();
    profile_preview(theme, *me, edit);
    vertical_space(14);
    profile_caption(theme, i18n::marked("Profile Theme"));
    vertical_space(4);
    profile_colour_pickers(theme, edit, state.profile_colour_pick);
    ImGui::EndGroup();
    ImGui::EndGroup();
    server_tag_picker_row(host, theme);
    // Compared after the fields and pickers have run, so a change shows the bar in the same frame.
    if (!(edit == saved)) unsaved_changes_host(host, theme, edit, saved);
    // Must stay last: it can replace the stored user and reset the edit, which the references
    // above still point to.
    take_profile_save_answers(host);
}

}  // namespace kestrava::settings
