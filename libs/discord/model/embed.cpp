#include "discord/model/embed.hpp"

#include "discord/model/detail/codecs.hpp"
#include "discord/model/enum_codecs.hpp"
#include "discord/model/detail/writers.hpp"

namespace discord::model::detail {

template <>
struct FieldTable<EmbedField> {
    static constexpr auto fields = std::tuple{
        field<&EmbedField::name>("name"),
        field<&EmbedField::value>("value"),
        field<&EmbedField::inline_>("inline"),
    };
};

template <>
struct FieldTable<EmbedMedia> {
    static constexpr auto fields = std::tuple{
        field<&EmbedMedia::url>("url"),
        field<&EmbedMedia::proxy_url>("proxy_url"),
        field<&EmbedMedia::width>("width"),
        field<&EmbedMedia::height>("height"),
        field<&EmbedMedia::placeholder>("placeholder"),
    };
};

template <>
struct FieldTable<EmbedNamed> {
    static constexpr auto fields = std::tuple{
        field<&EmbedNamed::name>("name"),
        field<&EmbedNamed::url>("url"),
        field<&EmbedNamed::icon_url>("icon_url"),
        field<&EmbedNamed::proxy_icon_url>("proxy_icon_url"),
    };
};

template <>
struct FieldTable<EmbedFooter> {
    static constexpr auto fields = std::tuple{
        field<&EmbedFooter::text>("text"),
        field<&EmbedFooter::icon_url>("icon_url"),
        field<&EmbedFooter::proxy_icon_url>("proxy_icon_url"),
    };
};

template <>
struct FieldTable<Embed> {
    static constexpr auto fields = std::tuple{
        field<&Embed::type>("type"),
        field<&Embed::title>("title"),
        field<&Embed::description>("description"),
        field<&Embed::url>("url"),
        field<&Embed::color>("color"),
        field<&Embed::author>("author"),
        field<&Embed::provider>("provider"),
        field<&Embed::image>("image"),
        field<&Embed::thumbnail>("thumbnail"),
        field<&Embed::video>("video"),
        field<&Embed::fields>("fields"),
        field<&Embed::footer>("footer"),
        field<&Embed::timestamp>("timestamp"),
    };
};

}  // namespace discord::model::detail

DISCORD_MODEL_DEFINE_READERS(model, EmbedField)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, EmbedField)
DISCORD_MODEL_DEFINE_READERS(model, EmbedMedia)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, EmbedMedia)
DISCORD_MODEL_DEFINE_READERS(model, EmbedNamed)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, EmbedNamed)
DISCORD_MODEL_DEFINE_READERS(model, EmbedFooter)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, EmbedFooter)
DISCORD_MODEL_DEFINE_READERS(model, Embed)
DISCORD_MODEL_DEFINE_JSON_WRITER(model, Embed)

namespace discord::model {
namespace {

bool shows_gif(const EmbedMedia& media) {
    std::string_view url = media.url;
    url = url.substr(0, url.find_first_of("?#"));
    return url.ends_with(".gif");
}

}  // namespace

std::optional<std::string> Embed::gif_url() const {
    for (const auto* candidate : {&image, &thumbnail}) {
        if (!*candidate || !shows_gif(**candidate)) continue;
        return (*candidate)->proxy_url ? *(*candidate)->proxy_url : (*candidate)->url;
    }
    return std::nullopt;
}

}  // namespace discord::model
