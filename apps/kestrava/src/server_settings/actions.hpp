#pragma once
// What the pages, the page list and the dialogs ask for while the frame is
// drawn; the window loop runs the actions after the frame, in order.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <boost/json/object.hpp>

#include "discord/model/id.hpp"
#include "server_settings/pages.hpp"

namespace kestrava::server_settings {

class Host;
using discord::model::Id;

namespace act {
struct Close {};
struct Save {};
struct Fetch {
    std::string key;
    std::string path;
};
struct PickIcon {};
struct CreateRole {};
struct DeleteRole {
    Id role;
};
struct UploadEmoji {};
struct RenameEmoji {
    Id emoji;
    std::string name;
};
struct DeleteEmoji {
    Id emoji;
};
struct RevokeInvite {
    std::string code;
    std::string list_key;
};
struct RevokeBan {
    Id user;
};
struct DeleteServer {};
struct AddOverwrite {
    std::uint8_t type = 0;  // 0 role, 1 member
    Id target;
};
struct RemoveOverwrite {
    Id target;
};
struct SyncWithCategory {};
struct SetPrivate {
    bool make_private = false;
};
struct DeleteChannel {};
struct SaveForumTag {};
struct DeleteForumTag {
    Id tag;
};
struct SelectPage {
    Page page = kNoPage;
};
struct ShowToast {
    std::string text;
};
struct OpenUrl {
    std::string address;
};
// Leaves the window for the server's boost page; refused while changes are unsaved.
// The Server Tag's buttons open it on its Badge Packs dialog, the perks' unlocks without one.
struct OpenBoostPage {
    bool badge_packs = true;
};
// The loaded Server Tag becomes the one shown beside one's own name.
struct AdoptServerTag {};
// The Stickers page's upload dialog asks for a file.
struct PickStickerFile {};
struct PickSoundFile {};
// Removes the server's "banner" or "splash".
struct RemovePerkImage {
    std::string field;
};
// A change of the server's fields; the frame's changes of one server go as one body.
struct GuildPatch {
    Id guild;
    boost::json::object body;
};
// Work of a page's own, run once with the host.
struct Call {
    std::function<void(Host&)> run;
};
}  // namespace act

using Action = std::variant<act::Close, act::Save, act::Fetch, act::PickIcon, act::CreateRole, act::DeleteRole,
                            act::UploadEmoji, act::RenameEmoji, act::DeleteEmoji, act::RevokeInvite, act::RevokeBan,
                            act::DeleteServer, act::AddOverwrite, act::RemoveOverwrite, act::SyncWithCategory,
                            act::SetPrivate, act::DeleteChannel, act::SaveForumTag, act::DeleteForumTag,
                            act::SelectPage, act::ShowToast, act::OpenUrl, act::OpenBoostPage, act::Call,
                            act::AdoptServerTag, act::PickStickerFile, act::PickSoundFile, act::GuildPatch,
                            act::RemovePerkImage>;
using Actions = std::vector<Action>;

// The member picker's typed text, and the trimmed text last looked up.
struct MemberPicker {
    std::string typed;
    std::string searched;
    bool focus_search = false;  // the search box takes the keyboard when the panel opens
};
// Queues one member lookup for the trimmed typed text, unless it is empty or
// the text looked up last.
void look_up_members(Actions& actions, MemberPicker& picker, Id guild);

// The process-wide request counter: 1 first, one more per use.
std::uint64_t next_request_number();

}  // namespace kestrava::server_settings
