#include "profiles/earnable_badge.hpp"

#include <algorithm>

#include <boost/json/value.hpp>

#include "ui/animation_switches.hpp"
#include "ui/image_loader.hpp"

namespace kestrava {

namespace {

const boost::json::value* member(const boost::json::object* object, std::string_view key) {
    return object ? object->if_contains(key) : nullptr;
}

std::string text_of(const boost::json::value* v) { return v && v->is_string() ? std::string(v->get_string()) : std::string(); }

std::optional<std::string> non_empty(const boost::json::value* v) {
    if (!v || !v->is_string() || v->get_string().empty()) return std::nullopt;
    return std::string(v->get_string());
}

bool flag_of(const boost::json::value* v) { return v && v->is_bool() && v->get_bool(); }

// A non-negative JSON integer, whole.
std::optional<std::uint64_t> unsigned_of(const boost::json::value* v) {
    if (!v) return std::nullopt;
    if (v->is_uint64()) return v->get_uint64();
    if (v->is_int64() && v->get_int64() >= 0) return static_cast<std::uint64_t>(v->get_int64());
    return std::nullopt;
}

double number_of(const boost::json::value* v, double fallback) {
    if (!v) return fallback;
    if (v->is_double()) return v->get_double();
    if (v->is_int64()) return static_cast<double>(v->get_int64());
    if (v->is_uint64()) return static_cast<double>(v->get_uint64());
    return fallback;
}

std::uint8_t rarity_of(const boost::json::value* v) { return static_cast<std::uint8_t>(unsigned_of(v).value_or(0) & 0xFF); }

std::optional<std::string> raster_icon(const boost::json::object* o) {
    if (auto raster = non_empty(member(o, "simple_icon_raster_url"))) return raster;
    return non_empty(member(o, "simple_icon_url"));
}

}  // namespace

std::vector<EarnableBadgeTier> EarnableBadge::tiers_from_value(const boost::json::value& tiers) {
    std::vector<EarnableBadgeTier> out;
    const auto* list = tiers.if_array();
    if (!list) return out;
    for (const auto& element : *list) {
        const auto* o = element.if_object();
        out.push_back({.key = text_of(member(o, "key")),
                       .name = text_of(member(o, "name")),
                       .milestone_text = text_of(member(o, "milestone_text")),
                       .icon_url = raster_icon(o),
                       .owned = flag_of(member(o, "owned")),
                       .rarity = rarity_of(member(o, "rarity"))});
    }
    return out;
}

std::optional<EarnableBadge> EarnableBadge::from_value(const boost::json::value& value) {
    const auto* o = value.if_object();
    const auto id = unsigned_of(member(o, "badge_id"));
    if (!id) return std::nullopt;
    EarnableBadge badge;
    badge.badge_id = static_cast<std::uint32_t>(*id);
    badge.name = text_of(member(o, "name"));
    badge.description = text_of(member(o, "description"));
    badge.info_label = text_of(member(o, "info_label"));
    badge.rarity = rarity_of(member(o, "rarity"));
    badge.icon_url = raster_icon(o);
    badge.static_icon_url = non_empty(member(o, "complex_icon_static_url")).or_else([&] { return non_empty(member(o, "simple_icon_url")); });
    badge.animated_icon_url = non_empty(member(o, "complex_icon_animated_url"));
    badge.is_earnable = flag_of(member(o, "is_earnable"));
    badge.owned = flag_of(member(o, "owned"));
    badge.hidden = flag_of(member(o, "hidden"));
    badge.current_tier = non_empty(member(o, "current_tier"));
    badge.next_tier = non_empty(member(o, "next_tier"));
    if (const auto* dates = member(o, "tier_obtained_at"); dates && dates->is_object()) {
        for (const auto& entry : dates->get_object())
            badge.tier_obtained_at.emplace_back(std::string(entry.key()), text_of(&entry.value()));
        std::ranges::sort(badge.tier_obtained_at, {}, &std::pair<std::string, std::string>::first);
    }
    badge.obtained_at = non_empty(member(o, "obtained_at"));
    if (const auto* tiers = member(o, "tiers")) badge.tiers = tiers_from_value(*tiers);
    if (const auto* progress = member(o, "progress"); progress && progress->is_array() && !progress->get_array().empty()) {
        const auto* first = progress->get_array().front().if_object();
        badge.progress = EarnableBadgeProgress{.current = number_of(member(first, "current"), 0.0),
                                               .floor = number_of(member(first, "floor"), 0.0),
                                               .threshold = number_of(member(first, "threshold"), 1.0),
                                               .progress_text = text_of(member(first, "progress_helper_text"))};
    }
    return badge;
}

namespace {

const EarnableBadgeTier* tier_named(const EarnableBadge& badge) {
    if (!badge.current_tier) return nullptr;
    const auto found = std::ranges::find(badge.tiers, *badge.current_tier, &EarnableBadgeTier::key);
    return found == badge.tiers.end() ? nullptr : &*found;
}

}  // namespace

std::string EarnableBadge::display_name() const {
    const auto* tier = tier_named(*this);
    return tier && !tier->name.empty() ? name + " " + tier->name : name;
}

std::optional<std::string> EarnableBadge::current_icon_url() const {
    const auto* tier = tier_named(*this);
    return tier && tier->icon_url ? tier->icon_url : icon_url;
}

std::optional<std::string> EarnableBadge::hero_image_url() const {
    if (animated_icon_url)
        if (auto frame = ui::animation::animated_frame(*animated_icon_url)) return frame;
    if (static_icon_url) return static_icon_url;
    return current_icon_url();
}

std::vector<EarnableBadge> earnable_badges(const boost::json::value& answer) {
    std::vector<EarnableBadge> out;
    const auto* object = answer.if_object();
    const auto* list = object ? object->if_contains("badges") : nullptr;
    if (!list || !list->is_array()) return out;
    for (const auto& element : list->get_array())
        if (auto badge = EarnableBadge::from_value(element)) out.push_back(std::move(*badge));
    return out;
}

namespace ui::profile {

bool badge_icons_ready(std::span<const EarnableBadge> badges, std::size_t limit, float width, float height) {
    bool ready = true;
    for (const auto& badge : badges.first(std::min(limit, badges.size()))) {
        const auto icon = badge.current_icon_url();
        if (!icon) continue;
        // Every icon is asked for, so that all of them load at once.
        if (ui::load_image(*icon, {width, height}).state == ui::ImageState::pending) ready = false;
    }
    return ready;
}

}  // namespace ui::profile

}  // namespace kestrava
