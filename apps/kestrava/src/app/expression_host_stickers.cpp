// The sticker pop-up beside a sticker in a message: what it needs is fetched
// (the sticker's record, the standard packs or the sticker's server), one of
// its contents is drawn, and the user's choice is carried out.

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>

#include "app/app.hpp"
#include "app/expression_host.hpp"
#include "app/frame_steps.hpp"
#include "app/sticker_popup_info.hpp"
#include "app/store_pages.hpp"
#include "content/sticker_anchor.hpp"
#include "discord/model/origins.hpp"
#include "persistence/prefs_globals.hpp"
#include "picker/sticker_popout_view.hpp"
#include "ui/host_frames.hpp"
#include "picker/stickers.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/popup_named.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {
namespace {

namespace ex = ui::expression;
using discord::model::Id;
using Kind = ex::StickerPopupInfo::Kind;

constexpr std::string_view kPacksKey = "sticker-packs";

ex::StickerPopupInfo pack_info(App& app, const std::string& pack_id) {
    if (!app.result(kPacksKey) && !app.in_flight(kPacksKey))
        app.start_request_str(kPacksKey, backend::HttpMethod::get, "/sticker-packs");
    const auto* packs = app.result(kPacksKey);
    if (!packs) return {};
    ex::StickerPopupInfo info{.kind = Kind::pack};
    if (packs->has_value()) info.pack = ex::find_sticker_pack(packs->value(), pack_id);
    return info;
}

ex::StickerPopupInfo server_info(App& app, std::uint64_t sticker, std::uint64_t server) {
    ex::StickerPopupInfo info{.kind = Kind::server, .server = server};
    const auto guild = app.store().guilds.find(Id(server));
    info.member = guild != app.store().guilds.end();
    const auto& features = info.member ? guild->second.features : std::nullopt;
    const bool fetch = !info.member || (features && std::ranges::find(*features, "DISCOVERABLE") != features->end());
    const std::string key = "sticker-guild:" + std::to_string(sticker);
    if (fetch) app.request_once(key, "/stickers/" + std::to_string(sticker) + "/guild");
    const auto* preview = app.result(key);
    if (!preview) return fetch ? ex::StickerPopupInfo{} : info;
    if (preview->has_value() && preview->value().is_object()) info.preview = preview->value().get_object();
    return info;
}

}  // namespace

ex::StickerPopupInfo sticker_popup_info(App& app, std::uint64_t sticker) {
    const auto* record = app.result("sticker:" + std::to_string(sticker));
    if (!record) return {};
    if (!record->has_value()) return {.kind = Kind::failed};
    const auto& value = record->value();
    if (const auto pack = ex::sticker_pack_id(value)) return pack_info(app, *pack);
    const auto server = value.is_object() ? ex::sticker_guild_id(value) : std::nullopt;
    if (!server) return {.kind = Kind::failed};
    return server_info(app, sticker, *server);
}

namespace {

// The server's name and icon from the store, else from its public answer.
void server_identity(const App& app, ex::StickerPopoutInput& input) {
    std::optional<std::string> icon;
    if (const auto guild = app.store().guilds.find(Id(input.info.server)); guild != app.store().guilds.end()) {
        input.server_name = guild->second.name;
        icon = guild->second.icon;
    } else if (input.info.preview) {
        if (const auto* name = input.info.preview->if_contains("name"); name && name->is_string())
            input.server_name = name->get_string();
        if (const auto* hash = input.info.preview->if_contains("icon"); hash && hash->is_string())
            icon = std::string(hash->get_string());
    }
    if (icon)
        input.server_icon = std::string(discord::model::origins::cdn) + "/icons/" + std::to_string(input.info.server) +
                            "/" + *icon + ".png?size=64";
}

struct StickerPopoutArea {
    ex::StickerPopoutChoice choice;
    ImVec2 min{}, size{};
};

// The pop-out's frame with its soft shadow right of the sticker and centred on
// it, inside the window: left of it where the right lacks room, moved up or
// down where it would pass an edge; the body inside.
StickerPopoutArea sticker_popout_area(const content::Rect& anchor, const ex::PickerColors& colors,
                                      const ex::StickerPopoutInput& input) {
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                                        ImGuiWindowFlags_NoBackground;
    constexpr const char* kPopupName = "##sticker_popup";
    const float centre_y = (anchor.min.y + anchor.max.y) / 2;
    const ImGuiWindow* last = ImGui::FindWindowByName(kPopupName);
    const float half = last ? last->SizeFull.y / 2 : 0.0f;
    const ui::PopupAnchor beside{{anchor.min.x, centre_y - half, anchor.max.x, centre_y + half}, ui::PopupSide::right, 8.0f};
    ImGui::SetNextWindowPos(ui::place_named_popup(kPopupName, beside), ImGuiCond_Always);
    // The body keeps its own margins: the server card reaches the edges.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin(kPopupName, nullptr, kFlags);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // The frame at the size the body took last frame.
    const ImVec2 at = ImGui::GetWindowPos(), extent = ImGui::GetWindowSize();
    ui::paint_panel(*ImGui::GetWindowDrawList(), at, {at.x + extent.x, at.y + extent.y},
                    ui::emoji_picker_look(ui::imgui(colors.bg_panel), ui::imgui(colors.border)));
    StickerPopoutArea out{.choice = ex::sticker_popout_body(colors, input, ImGui::GetIO().DisplayFramebufferScale.x)};
    out.min = ImGui::GetWindowPos();
    out.size = ImGui::GetWindowSize();
    ImGui::End();
    ImGui::PopStyleVar(2);
    return out;
}

}  // namespace

void sticker_popup_step(App& app, const FrameSteps&) {
    auto& open = app.chat().message_actions.sticker_popup;
    if (!open) return;
    const std::uint64_t now_pass = static_cast<std::uint64_t>(ImGui::GetFrameCount());
    const auto anchor = content::sticker_popup_anchor(
        ui::has_context() ? ui::context().memory().get<content::StickerAnchor>(content::kStickerAnchorId) : nullptr,
        open->popup, open->pass, now_pass);
    if (!anchor) {
        // Scrolled away, or another channel: the sticker is no longer drawn.
        open.reset();
        return;
    }
    auto& host = app.expressions().pickers();
    const std::uint64_t sticker = open->popup.sticker_id.get();
    if (host.sticker_popup_expanded && host.sticker_popup_expanded->first != sticker) host.sticker_popup_expanded.reset();
    const bool expanded = host.sticker_popup_expanded && host.sticker_popup_expanded->second;

    ex::StickerPopoutInput input;
    input.sticker = sticker;
    input.name = open->popup.name;
    input.format_type = open->popup.format_type;
    input.info = sticker_popup_info(app, sticker);
    if (const auto channel = app.store().channels.find(open->popup.channel_id);
        channel != app.store().channels.end() && channel->second.guild_id)
        input.channel_server = channel->second.guild_id->get();
    input.zovar = app.store().me && ex::has_zovar(app.store().me->premium_type);
    input.expanded = expanded;
    input.animate = prefs::ANIMATE_STICKERS.load() != 2;
    if (input.info.kind == Kind::server) server_identity(app, input);

    const auto colors = ex::PickerColors::from(ui::current_ui_palette());
    const StickerPopoutArea area = sticker_popout_area(*anchor, colors, input);
    const ex::StickerPopoutChoice& choice = area.choice;
    const ImVec2 pos = area.min, size = area.size;

    if (choice.toggle_expanded) host.sticker_popup_expanded = std::pair{sticker, !expanded};
    const auto shown = app.place().channel;
    if (choice.open_picker && shown && host.composer && host.composer->channel == *shown)
        app::open_expression_picker(app, *shown, ex::PickerTab::Stickers, host.composer->rect.right, host.composer->rect.top);
    if (choice.get_zovar) open_store_page(app, 0);
    if (choice.open_server && !(choice.open_picker && choice.get_zovar)) app.select_guild(Id(*choice.open_server));
    if (choice.open_picker || choice.get_zovar || choice.open_server) {
        open.reset();
        return;
    }
    const std::uint64_t pass = now_pass;
    const ImGuiIO& io = ImGui::GetIO();
    const bool outside = ImGui::IsMouseClicked(0) && ImGui::IsMousePosValid(&io.MousePos) &&
                         !ex::Rect{pos.x, pos.y, pos.x + size.x, pos.y + size.y}.contains({io.MousePos.x, io.MousePos.y});
    if ((outside && pass > open->pass + 1) || ui::escape_pressed()) open.reset();
}

}  // namespace kestrava::app
