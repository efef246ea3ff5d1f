/*
 * Turns parsed JSON answers and a few flags into the sentences, sticker lists, ids and positions
 * of the sticker pop-out, without drawing anything. The readers accept JSON of any shape: a
 * missing key or a wrong type gives an empty result or a default. No state is kept between calls,
 * so they may come in any order. The availability sentence and the offer of the subscription
 * button read the same flags and have to agree.
 */
#include "picker/sticker_popout.hpp"

#include <boost/json/value.hpp>

#include "discord/model/id.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::ui::expression {
namespace {

// The order of the tests matters: `this_server` counts only together with `member`, and
// `server_info` is reached only by a non-member. Each later test relies on the earlier ones having
// returned, so line order is part of the condition.
std::string_view availability_sentence(const StickerAvailability& a) {
    if (a.member && a.this_server)
        return a.zovar ? i18n::tr("This sticker is from this server. You can use it everywhere.")
                       : i18n::tr("This sticker is from this server. Get Zovar to use it everywhere.");
    if (a.member && a.zovar)
        return i18n::tr("This sticker is from one of your servers. Type its name in the chat bar to use it.");
    if (a.member) return i18n::tr("This sticker is from one of your servers. Get Zovar to use it everywhere.");
    if (a.server_info)
        return a.zovar ? i18n::tr("Want to use this sticker everywhere? Join the server.")
                       : i18n::tr("Want to use this sticker everywhere? Get Zovar and join the server.");
    if (a.zovar) return i18n::tr("This sticker is from a server that is either invite-only or unavailable.");
    return i18n::tr("This sticker is from a server that is either invite-only or unavailable. Learn more about using custom stickers.");
}

}  // namespace

std::string sticker_availability_text(const StickerAvailability& a) { return std::string(availability_sentence(a)); }

// True for just the flag combinations whose sentence says "Get Zovar". A non-member without the
// server's answer gets the invite-only sentence and no button, so a change here needs one in
// availability_sentence too.
bool offers_subscription(const StickerAvailability& a) { return !a.zovar && (a.member || a.server_info); }

std::optional<PackSticker> read_pack_sticker(const boost::json::value& value) {
    const auto* object = value.if_object();
    if (!object) return std::nullopt;
    const auto* id_value = object->if_contains("id");
    const auto id = id_value ? discord::model::Id::from_value(*id_value) : std::nullopt;
    if (!id) return std::nullopt;
    PackSticker sticker{id->value, 1, {}};
    // Boost.JSON's parser stores a whole number as int64 where it fits and as uint64 above that,
    // so both are read. A negative, fractional or text value leaves the format at 1.
    if (const auto* format = object->if_contains("format_type")) {
        if (format->is_uint64()) sticker.format_type = static_cast<std::uint8_t>(format->get_uint64());
        else if (format->is_int64() && format->get_int64() >= 0)
            sticker.format_type = static_cast<std::uint8_t>(format->get_int64());
    }
    if (const auto* name = object->if_contains("name"); name && name->is_string()) sticker.name = name->get_string();
    return sticker;
}

std::vector<PackSticker> other_stickers(const boost::json::value& holder, std::uint64_t shown, std::size_t scan,
                                        std::size_t keep) {
    std::vector<PackSticker> out;
    const auto* object = holder.if_object();
    const auto* stickers = object ? object->if_contains("stickers") : nullptr;
    if (!stickers || !stickers->is_array()) return out;
    const auto& array = stickers->get_array();
    // `scan` counts the elements looked at, the shown and unreadable ones included; `keep` counts
    // those taken. With 4 and 3, a shown sticker among four readable ones still leaves three
    // others.
    for (std::size_t i = 0; i < array.size() && i < scan && out.size() < keep; ++i)
        if (auto sticker = read_pack_sticker(array[i]); sticker && sticker->id != shown) out.push_back(std::move(*sticker));
    return out;
}

std::optional<std::string> sticker_pack_id(const boost::json::value& sticker) {
    const auto* object = sticker.if_object();
    const auto* pack = object ? object->if_contains("pack_id") : nullptr;
    if (!pack || !pack->is_string()) return std::nullopt;
    return std::string(pack->get_string());
}

std::optional<boost::json::object> find_sticker_pack(const boost::json::value& packs, std::string_view pack_id) {
    const auto* object = packs.if_object();
    const auto* list = object ? object->if_contains("sticker_packs") : nullptr;
    if (!list || !list->is_array()) return std::nullopt;
    for (const auto& element : list->get_array()) {
        const auto* pack = element.if_object();
        const auto* id = pack ? pack->if_contains("id") : nullptr;
        // The pack is copied out, so the result does not depend on `packs` staying alive.
        if (id && id->is_string() && id->get_string() == pack_id) return *pack;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> sticker_guild_id(const boost::json::value& sticker) {
    const auto* object = sticker.if_object();
    const auto* guild = object ? object->if_contains("guild_id") : nullptr;
    if (!guild) return std::nullopt;
    return discord::model::Id::from_value(*guild).transform([](discord::model::Id id) { return id.get(); });
}

std::string pack_sentence(const std::optional<boost::json::object>& pack) {
    // Name and sentence are chosen separately: a pack without a text name still gets the short
    // sentence, with this name in it.
    std::string name = "Discord";
    if (pack)
        if (const auto* value = pack->if_contains("name"); value && value->is_string()) name = value->get_string();
    return pack ? i18n::tr_args("This is a {pack_name} sticker.", {{"pack_name", name}})
                : i18n::tr_args("This is a {pack_name} sticker. They are no longer available.", {{"pack_name", name}});
}

float strip_left(std::size_t i, std::size_t k) {
    // Keeps the unsigned `k - 1` below from being zero or wrapping round.
    if (k <= 1) return 0.0f;
    // The first sticker touches the left edge and the last one the right, with the spare width
    // shared between them. For k = 3 the step is (256 - 240) / 2 + 80 = 88, so the lefts are 0, 88
    // and 176, and 176 + 80 = 256.
    const float step = (256.0f - static_cast<float>(k) * 80.0f) / static_cast<float>(k - 1) + 80.0f;
    return static_cast<float>(i) * step;
}

std::optional<std::uint64_t> preview_presence_count(const std::optional<boost::json::object>& preview) {
    if (!preview) return std::nullopt;
    const auto* count = preview->if_contains("approximate_presence_count");
    if (!count) return std::nullopt;
    // Zero is a count like any other and is returned, not treated as absent.
    if (const auto* n = count->if_uint64()) return *n;
    if (const auto* n = count->if_int64(); n && *n >= 0) return static_cast<std::uint64_t>(*n);
    return std::nullopt;
}

}  // namespace kestrava::ui::expression
