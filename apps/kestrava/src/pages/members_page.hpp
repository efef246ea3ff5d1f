#pragma once
// The members page drawn: the header row with the search and the sort, the
// notice, the table of the current page's members and the footer with the
// rows per page and the pager. It edits the page's record and reports at
// most one action; it never talks to the backend.

#include <chrono>
#include <vector>

#include "discord/model/guild.hpp"
#include "i18n/dates.hpp"
#include "pages/members.hpp"
#include "style/theme.hpp"

namespace kestrava::pages {

struct MembersPageInputs {
    const style::Theme& theme;
    MembersPageState& state;
    const std::vector<discord::model::Role>& roles;  // the server's, in its order
    MemberClock::time_point now;
    std::chrono::sys_seconds utc_now;
    const i18n::Clock& clock;  // for the dates in the tooltips
};

// The page in its own vertical scroll area.
void members_page_scroll(const MembersPageInputs& in, MembersAction& action);
void members_page(const MembersPageInputs& in, MembersAction& action);

// The name colour of a member: the highest coloured role's (a later role
// wins a tie), as 0xRRGGBB; none without a coloured role.
std::optional<std::uint32_t> member_name_colour(const std::vector<discord::model::Role>& roles,
                                                const std::vector<Id>& member_roles);
// The roles shown as chips: the member's, without the everyone role, highest first.
std::vector<const discord::model::Role*> shown_member_roles(const std::vector<discord::model::Role>& roles,
                                                            const std::vector<Id>& member_roles, Id guild);

}  // namespace kestrava::pages
