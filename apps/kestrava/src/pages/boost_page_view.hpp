#pragma once
// The boost page's panels: the header bar, the overview at the side (the
// counts or the pitch, notices and the booster activity) and the levels page
// in the middle (the level cards and the additional perks). They change
// nothing: what the user asks for is appended as a PageAction.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "discord/model/guild.hpp"
#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "layout/frame_geometry.hpp"
#include "pages/boost_activity.hpp"
#include "pages/boost_cards.hpp"
#include "pages/boost_paint.hpp"
#include "style/theme.hpp"

namespace kestrava {
struct Store;
}

namespace kestrava::pages::boosts {

namespace action {
struct ShowUser {
    discord::model::User user;
    float x = 0, y = 0;
};
struct BoostServer {};
struct LearnMore {};
struct PlayVideo {};
struct ShowLevel {
    std::size_t index = 0;
};
struct ShowPerk {
    std::string sku;
};
struct ShowPacks {};
struct EnablePerk {
    std::string sku;
};
struct ConfigurePerk {
    std::string sku;
};
}  // namespace action
using PageAction = std::variant<action::ShowUser, action::BoostServer, action::LearnMore, action::PlayVideo,
                                action::ShowLevel, action::ShowPerk, action::ShowPacks, action::EnablePerk,
                                action::ConfigurePerk>;

// How the signed-in user's name would look as a booster.
struct BoosterPreview {
    discord::model::User user{};
    std::string name{};
    Color32 colour{};
};

// The signed-in user as a booster of the server: its nick there, else its
// global name, else its user name, in the booster role's colour (through the
// colour saturation; `default_colour` for a role without one). None when
// nobody is signed in, the server has no booster role or the user boosts it.
std::optional<BoosterPreview> booster_preview(const Store& store, const discord::model::Guild& record,
                                              discord::model::Id guild, Color32 default_colour, bool i_boost_here);

struct PageViewInputs {
    const style::Theme& theme;
    const Store& store;
    discord::model::Id guild{};
    bool can_manage = false;
    std::uint32_t available = 0, in_use = 0, total = 0;
    bool has_override = false;
    std::optional<std::string> loss_notice{};
    bool i_boost_here = false;
    std::optional<BoosterPreview> preview{};
    const std::vector<ActivityEntry>& activity;
    const std::vector<PerkCard>& levels;
    const std::vector<EntryCard>& perks;
    const i18n::Clock& clock;
};

// The three panels over `area`; the level row's offset is read and written back.
void page_view(const PageViewInputs& in, const layout::Rect& area, float& levels_view, std::vector<PageAction>& actions);

// The booster activity in a scroll area at the cursor, `width` × at most `height`;
// only its visible rows are laid out.
void activity_area(const PageViewInputs& in, float width, float height, std::vector<PageAction>& actions);

// The level row's height: 304, or 312 with a scroll bar.
float level_row_height(float content_width, std::size_t cards);
// The perk grid's columns for a content width.
std::size_t perk_columns(float content_width);

// The activity list's rows that meet the visible span [top, bottom) of a list starting at y0.
struct RowSpan {
    std::size_t first = 0, end = 0;
};
RowSpan visible_rows(float y0, float clip_top, float clip_bottom, std::size_t count);

}  // namespace kestrava::pages::boosts
