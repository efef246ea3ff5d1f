#include "hosts/group_dm.hpp"

#include <algorithm>
#include <unordered_map>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "discord/model/user_name.hpp"
#include "hosts/conversation_rules.hpp"
#include "hosts/text_pieces.hpp"
#include "i18n/i18n.hpp"
#include "store/store.hpp"
#include "ui/buttons.hpp"
#include "ui/person.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::hosts {
namespace {

using discord::model::ChannelType;
using discord::model::User;

using discord::model::display_name;

const discord::model::Channel* target_channel(const Store& store, const GroupDmDialog& dialog) {
    if (!dialog.target) return nullptr;
    const auto found = store.channels.find(*dialog.target);
    return found == store.channels.end() ? nullptr : &found->second;
}

}  // namespace

std::vector<User> group_candidates(const Store& store, const GroupDmDialog& dialog) {
    std::vector<Id> members;
    if (const auto* target = target_channel(store, dialog))
        for (const auto& recipient : target->recipients) members.push_back(recipient.id);
    std::unordered_map<std::uint64_t, std::uint64_t> recency;
    for (const auto& [id, channel] : store.channels)
        if (channel.type == ChannelType::dm && !channel.recipients.empty() && channel.last_message_id)
            recency[channel.recipients.front().id.get()] = channel.last_message_id->get();
    const std::string query = ui::lowered_name(trimmed(dialog.query));

    struct Candidate {
        User user;
        std::string name;
        std::optional<std::uint64_t> recent;
    };
    std::vector<Candidate> found;
    for (const auto& [id, relationship] : store.relationships) {
        if (relationship.type != discord::model::RelationshipType::friend_) continue;
        if (std::ranges::find(members, id) != members.end()) continue;
        const auto known = store.users.find(id);
        if (known == store.users.end() && !relationship.user) continue;
        const User& user = known != store.users.end() ? known->second : *relationship.user;
        const std::string name = ui::lowered_name(display_name(user));
        const bool matches = query.empty() || ui::lowered_name(user.username).contains(query) || name.contains(query) ||
                             (relationship.nickname && ui::lowered_name(*relationship.nickname).contains(query));
        if (!matches) continue;
        const auto recent = recency.find(id.get());
        found.push_back({user, name, recent == recency.end() ? std::nullopt : std::optional(recent->second)});
    }
    std::ranges::stable_sort(found, [](const Candidate& a, const Candidate& b) {
        if (a.recent.has_value() != b.recent.has_value()) return a.recent.has_value();
        if (a.recent && *a.recent != *b.recent) return *a.recent > *b.recent;
        return a.name < b.name;
    });
    std::vector<User> users;
    for (auto& candidate : found) users.push_back(std::move(candidate.user));
    return users;
}

GroupSubmit group_submit(const Store& store, const GroupDmDialog& dialog) {
    // A pick whose user the store no longer knows is not sent.
    std::vector<Id> picked;
    for (const Id id : dialog.selected) {
        const auto relationship = store.relationships.find(id);
        if (store.users.contains(id) || (relationship != store.relationships.end() && relationship->second.user))
            picked.push_back(id);
    }
    const auto* target = target_channel(store, dialog);
    if (target && target->type == ChannelType::group_dm) {
        if (picked.empty()) return {};
        return {GroupSubmit::Kind::add, std::move(picked)};
    }
    GroupSubmit submit{GroupSubmit::Kind::create, {}};
    if (target)
        for (const auto& recipient : target->recipients) submit.users.push_back(recipient.id);
    submit.users.insert(submit.users.end(), picked.begin(), picked.end());
    return submit;
}

boost::json::value group_create_body(const std::vector<Id>& recipients) {
    boost::json::array ids;
    for (const Id id : recipients) ids.emplace_back(id.to_string());
    return boost::json::object{{"recipients", std::move(ids)}};
}

std::string_view group_dialog_title(bool adding, bool direct) {
    if (adding) return i18n::tr("Invite to Group DM");
    return direct ? i18n::tr("Add Friends to DM") : i18n::tr("New Message");
}

std::string group_capacity_line(bool adding, bool direct, std::size_t free_seats) {
    if (!adding && !direct) return std::string(i18n::tr("Group DMs can have up to 10 members."));
    if (free_seats == 0) return std::string(i18n::tr("This group has reached its limit of 10 members."));
    if (free_seats == 1) return std::string(i18n::tr("You can add 1 more person."));
    return i18n::tr_args("You can add {n} more people.", {{"n", free_seats}});
}

GroupBodyOutput group_dm_body(const ui::Palette& palette, GroupDmDialog& dialog, const GroupBodyInput& input) {
    GroupBodyOutput out;
    ui::label(std::string(group_dialog_title(input.adding, input.direct)), ui::family_font("bold", 20),
              palette.header_primary);
    ImGui::Dummy({0, 4});
    ui::label(group_capacity_line(input.adding, input.direct, input.free_seats), ui::default_font(14),
              palette.text_muted);
    ImGui::Dummy({0, 12});
    const std::string salt = "group_invite_search" + (dialog.target ? dialog.target->to_string() : std::string("0"));
    if (input.focus) ui::focus_text_edit(ImGui::GetID(salt.c_str()));
    ui::TextEditOptions search;
    search.hint = i18n::tr("Type the username of a friend");
    search.width = input.width;
    search.colors.text = palette.text_normal;
    search.colors.hint = palette.text_muted;
    search.colors.caret = palette.header_primary;
    ui::text_edit(salt, dialog.query, search);
    ImGui::Dummy({0, 8});
    ImGui::BeginChild("group_candidates", {input.width, 240});
    if (input.candidates.empty())
        ui::label(std::string(i18n::tr("No friends found.")), ui::default_font(14), palette.text_muted);
    for (const auto& user : input.candidates) {
        const auto chosen = std::ranges::find(dialog.selected, user.id);
        bool ticked = chosen != dialog.selected.end();
        const bool room = ticked || input.free_seats > 0;
        ImGui::PushID(static_cast<int>(user.id.get() & 0x7fffffff));
        ImGui::BeginDisabled(!room);
        if (ImGui::Checkbox("##pick", &ticked)) {
            if (ticked) dialog.selected.push_back(user.id);
            else dialog.selected.erase(chosen);
        }
        ImGui::EndDisabled();
        ImGui::SameLine(0, 10);
        ui::label(display_name(user), ui::family_font("medium", 15), palette.header_primary);
        ImGui::SameLine(0, 8);
        ui::label(user.username, ui::default_font(14), palette.text_muted);
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::Dummy({0, 12});
    const std::string_view label = input.adding ? i18n::marked("Add") : i18n::marked("Create Group DM");
    const ui::DialogButtons buttons =
        ui::dialog_buttons(palette, ui::ButtonKind::primary, label, input.width, !input.creating);
    out.close = buttons.cancel;
    out.submit = buttons.confirm;
    return out;
}

}  // namespace kestrava::hosts
