#include "settings/profiles_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <array>

#include <boost/json/object.hpp>

#include "settings/account_settings.hpp"
#include "discord/model/profile.hpp"
#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "login/gtk_file_sources.hpp"
#include "settings/host.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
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
constexpr std::uint64_t kAvatarBytes = 4'194'304;

std::string first_with_content(std::initializer_list<const std::optional<std::string>*> candidates) {
    for (const auto* candidate : candidates)
        if (*candidate && !util::trim_white_space(**candidate).empty()) return **candidate;
    return {};
}

void profile_field(const style::Theme& theme, std::string_view id, std::string_view caption, std::string& text,
                   std::size_t limit, std::size_t rows, float width) {
    ui::settings::field_label(theme, caption);
    const float text_height = ui::measure("Ag", ui::default_font(16)).y;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width, min.y + text_height * static_cast<float>(rows) + 16};
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(ui::Color32{0, 0, 0, 31}), 8);
    list.AddRect(min, max, ui::imgui(theme.border), 8, 0, 1);
    ImGui::SetCursorScreenPos({min.x + 10, min.y + 8});
    ui::TextEditOptions options;
    options.multiline = rows > 1;
    options.min_rows = rows;
    options.width = width - 20;
    options.char_limit = limit;
    options.colors.text = theme.text_normal;
    ui::text_edit(id, text, options);
    ImGui::SetCursorScreenPos({min.x, max.y});
    ImGui::Dummy({1, 16});
}

void preview(const style::Theme& theme, const discord::model::User& me, const ProfileEdit& edit, float width) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float name_height = ui::measure("Ag", ui::family_font("bold", 20)).y;
    const auto bio = ui::layout(edit.bio, ui::default_font(14), theme.text_normal, width - 32);
    const float height = 16 + 80 + 12 + name_height + 24 + ui::galley_size(*bio).y + 16;
    list.AddRectFilled(min, {min.x + width, min.y + height}, ui::imgui(theme.bg_tertiary), 8);
    ui::avatar(list, {min.x + 16, min.y + 16}, {min.x + 96, min.y + 96}, me.avatar_or_default(160), me.username);
    float y = min.y + 16 + 80 + 12;
    const std::string name = edit.global_name.empty() ? me.username : edit.global_name;
    ui::paint_text(list, {min.x + 16, y}, ui::Align2::left_top(), name, ui::family_font("bold", 20), theme.header_primary);
    y += name_height + 2;
    ui::paint_text(list, {min.x + 16, y}, ui::Align2::left_top(),
                   me.username + (edit.pronouns.empty() ? std::string() : " • " + edit.pronouns), ui::default_font(14),
                   theme.text_muted);
    y += 22;
    ui::paint_galley(list, {min.x + 16, y}, bio);
    ImGui::Dummy({width, height});
}

// The unsaved-changes bar under the fields; Save sends what changed, Reset takes the saved texts back.
void unsaved_changes_host(Host& host, const style::Theme& theme, ProfileEdit& edit, const ProfileEdit& saved) {
    ImGui::Dummy({1, 16});
    const bool busy = host.in_flight("us:me-patch") || host.in_flight("us:profile-patch");
    const auto report = ui::settings::unsaved_changes_bar(theme, busy);
    if (report.save)
        for (auto& request : profile_saves(edit, saved))
            host.start_request(request.key, backend::HttpMethod::patch, std::move(request.path), std::move(request.body));
    if (report.reset) edit = saved;
}

// One answer a frame, in key order; true when one was handled.
bool take_save_answers(Host& host) {
    for (const std::string_view key : {"us:me-patch", "us:profile-patch", "us:avatar"}) {
        auto answer = host.take_result(key);
        if (!answer) continue;
        if (!*answer) {
            host.push_toast(i18n::tr_args("Couldn't save your profile: {e}", {{"e", answer->error().text}}), true);
            continue;
        }
        auto user = discord::model::User::deserialize_value_ref(**answer);
        if (user && !user->username.empty()) host.store().me = std::move(*user);
        if (key == "us:profile-patch" && host.store().me) {
            const std::pair<Id, std::optional<Id>> own{host.store().me->id, std::nullopt};
            host.forget_profile(own);
        }
        host.push_toast(std::string(i18n::tr("Profile saved.")), false);
        host.window().profile_edit.reset();
        return true;
    }
    return false;
}

}  // namespace

ProfileEdit saved_profile(const discord::model::User& me, const discord::model::UserProfile* profile) {
    static const std::optional<std::string> kNone;
    const auto& member = profile && profile->guild_member_profile ? profile->guild_member_profile->pronouns : kNone;
    const auto& own = profile && profile->user_profile ? profile->user_profile->pronouns : kNone;
    const auto& member_bio = profile && profile->guild_member_profile ? profile->guild_member_profile->bio : kNone;
    const auto& own_bio = profile && profile->user_profile ? profile->user_profile->bio : kNone;
    const auto& record_bio = profile ? profile->user.bio : kNone;
    return {.global_name = me.global_name.value_or(""),
            .pronouns = first_with_content({&member, &own}),
            .bio = first_with_content({&member_bio, &own_bio, &record_bio})};
}

std::vector<ProfileSave> profile_saves(const ProfileEdit& edited, const ProfileEdit& saved) {
    std::vector<ProfileSave> out;
    if (edited.global_name != saved.global_name) {
        const std::string_view name = util::trim_white_space(edited.global_name);
        out.push_back({"us:me-patch", "/users/@me",
                       json::object{{"global_name", name.empty() ? json::value(nullptr) : json::value(name)}}});
    }
    if (edited.pronouns != saved.pronouns || edited.bio != saved.bio)
        out.push_back({"us:profile-patch", "/users/@me/profile",
                       json::object{{"pronouns", edited.pronouns}, {"bio", edited.bio}}});
    return out;
}

void upload_avatar(Host& host, const std::filesystem::path& path) {
    auto image = ui::load_image_data_url(path, kAvatarSide, kAvatarBytes);
    if (!image) {
        host.push_toast(std::move(image.error()), true);
        return;
    }
    host.start_request("us:avatar", backend::HttpMethod::patch, "/users/@me",
                      json::value(json::object{{"avatar", image->data_url}}));
}

void change_avatar(Host& host) {
    AvatarChooser& chooser = host.window().avatar;
    const bool asked = gtk_desktop::choose_file(
        std::string(i18n::tr("Change Avatar")),
        {.name = std::string(i18n::tr("Images")), .extensions = {"png", "jpg", "jpeg", "gif", "webp"}},
        [answers = chooser.answers](std::optional<std::filesystem::path> chosen) { answers->push(std::move(chosen)); });
    if (!asked) {
        host.push_toast(std::string(i18n::tr("Couldn't open the file chooser.")), true);
        return;
    }
    ++chooser.waiting;
    host.request_frame_after(std::chrono::milliseconds(100));
}

void take_chosen_avatar(Host& host) {
    AvatarChooser& chooser = host.window().avatar;
    if (chooser.waiting == 0) return;
    for (auto& chosen : chooser.answers->drain().items) {
        --chooser.waiting;
        if (chosen) upload_avatar(host, *chosen);
    }
    // The chooser's answer wakes no frame by itself.
    if (chooser.waiting > 0) host.request_frame_after(std::chrono::milliseconds(100));
}

void profiles_page(Host& host, const style::Theme& theme) {
    ui::settings::subheading(theme, i18n::marked("Profiles"));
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
    if (!state.profile_edit) state.profile_edit = saved;
    ProfileEdit& edit = *state.profile_edit;
    const float width = ImGui::GetContentRegionAvail().x;
    const float column = std::max((width - 24) * 0.5f, 120.0f);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    profile_field(theme, "profile_display_name", i18n::marked("DISPLAY NAME"), edit.global_name, 32, 1, column);
    profile_field(theme, "profile_pronouns", i18n::marked("PRONOUNS"), edit.pronouns, 40, 1, column);
    profile_field(theme, "profile_bio", i18n::marked("ABOUT ME"), edit.bio, 190, 4, column);
    ui::settings::field_label(theme, i18n::marked("AVATAR"));
    if (ui::settings::button(theme, i18n::marked("Change Avatar"), SettingsButtonKind::primary).clicked) change_avatar(host);
    ImGui::EndGroup();
    const float fields_bottom = ImGui::GetItemRectMax().y;
    ImGui::SetCursorScreenPos({top.x + column + 24, top.y});
    ImGui::BeginGroup();
    ui::settings::field_label(theme, i18n::marked("PREVIEW"));
    preview(theme, *me, edit, column);
    ImGui::EndGroup();
    ImGui::SetCursorScreenPos({top.x, std::max(fields_bottom, ImGui::GetItemRectMax().y)});
    if (!(edit == saved)) unsaved_changes_host(host, theme, edit, saved);
    take_save_answers(host);
}

}  // namespace kestrava::settings
