#include "content/invite_mask.hpp"

#include <gtest/gtest.h>

namespace kestrava::content {
namespace {

TEST(MaskInviteCodes, CoversTheCodeAfterEveryInvitePrefix) {
    struct Case {
        std::string_view text, masked;
    };
    const Case cases[] = {
        {"join https://discord.gg/AbC-12 now", "join https://discord.gg/••• now"},
        {"discord.com/invite/xyz?event=1", "discord.com/invite/•••?event=1"},
        {"old: discordapp.com/invite/q9", "old: discordapp.com/invite/•••"},
        // Any letter case of the prefix; the code keeps nothing of itself.
        {"HTTPS://DISCORD.GG/SeCrEt", "HTTPS://DISCORD.GG/•••"},
        {"Discord.Com/Invite/abc", "Discord.Com/Invite/•••"},
        // Several links, nearest first; a prefix without a code stays as it is.
        {"a discord.gg/x b discord.com/invite/y c", "a discord.gg/••• b discord.com/invite/••• c"},
        {"discord.gg/ and discord.gg/_", "discord.gg/ and discord.gg/_"},
        // The code ends at the first character outside letters, digits and "-".
        {"discord.gg/ab_cd discord.gg/é", "discord.gg/•••_cd discord.gg/é"},
        // Other addresses of the service are no invites.
        {"discord.com/channels/1/2 discord.gg", "discord.com/channels/1/2 discord.gg"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mask_invite_codes(c.text), c.masked) << c.text;
}

}  // namespace
}  // namespace kestrava::content
