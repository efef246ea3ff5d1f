#include "discord/model/component.hpp"

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<SelectOption> {
    static constexpr auto fields = std::tuple{
        field<&SelectOption::label>("label"),
        field<&SelectOption::value>("value"),
        field<&SelectOption::description>("description"),
        field<&SelectOption::emoji>("emoji"),
        field<&SelectOption::default_>("default"),
    };
};

template <>
struct FieldTable<UnfurledMedia> {
    static constexpr auto fields = std::tuple{
        field<&UnfurledMedia::url>("url"),
        field<&UnfurledMedia::proxy_url>("proxy_url"),
        field<&UnfurledMedia::width>("width"),
        field<&UnfurledMedia::height>("height"),
        field<&UnfurledMedia::content_type>("content_type"),
    };
};

template <>
struct FieldTable<MediaItem> {
    static constexpr auto fields = std::tuple{
        field<&MediaItem::media>("media"),
        field<&MediaItem::description>("description"),
        field<&MediaItem::spoiler>("spoiler"),
    };
};

template <>
struct FieldTable<Component> {
    static constexpr auto fields = std::tuple{
        field<&Component::type>("type"),
        field<&Component::custom_id>("custom_id"),
        field<&Component::style>("style"),
        field<&Component::label>("label"),
        field<&Component::emoji>("emoji"),
        field<&Component::url>("url"),
        field<&Component::disabled>("disabled"),
        field<&Component::placeholder>("placeholder"),
        field<&Component::options>("options"),
        field<&Component::components>("components"),
        field<&Component::content>("content"),
        field<&Component::accessory>("accessory"),
        field<&Component::media>("media"),
        field<&Component::file>("file"),
        field<&Component::items>("items"),
        field<&Component::description>("description"),
        field<&Component::divider>("divider"),
        field<&Component::spacing>("spacing"),
        field<&Component::accent_color>("accent_color"),
        field<&Component::spoiler>("spoiler"),
        field<&Component::value>("value"),
        field<&Component::required>("required"),
        field<&Component::min_length>("min_length"),
        field<&Component::max_length>("max_length"),
        field<&Component::min_values>("min_values"),
        field<&Component::max_values>("max_values"),
        field<&Component::component>("component"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, SelectOption)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, SelectOption)
DISCORD_MODEL_DEFINE_READERS(model, UnfurledMedia)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, UnfurledMedia)
DISCORD_MODEL_DEFINE_READERS(model, MediaItem)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, MediaItem)
DISCORD_MODEL_DEFINE_READERS(model, Component)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Component)
DISCORD_MODEL_DEFINE_BOXED_READERS(model, Component)
