/*
 * Shares three helpers between large pictures: one letterboxes a texture in a rounded black box,
 * one paints a name over the box's corner, and one looks that name up in the store. They keep no
 * state, and the badge has to be painted after the picture to lie on top of it.
 */
#include "call/large_video.hpp"

#include <algorithm>

#include "call/call_paint.hpp"
#include "call/host.hpp"
#include "ui/text.hpp"

namespace kestrava::call_ui {

void paint_fitted_video(ImDrawList& list, ondrel::TextureId texture, float width, float height, const Box& box) {
    list.AddRectFilled({box.x0, box.y0}, {box.x1, box.y1}, ui::imgui({0, 0, 0, 255}), 12);
    const float w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Sizes below 1 count as 1, so the divisions below hold. A 1920 × 1080 picture in an 800 × 600
    // box gets the smaller scale, 800 / 1920, and becomes 800 × 450 with 75 of black above and
    // below.
    const float fw = std::max(width, 1.0f), fh = std::max(height, 1.0f);
    const float scale = std::min(w / fw, h / fh);
    const ImVec2 at{box.x0 + (w - fw * scale) / 2, box.y0 + (h - fh * scale) / 2};
    paint_video(list, texture, at, {at.x + fw * scale, at.y + fh * scale}, 8);
}

void name_badge(ImDrawList& list, const Box& box, const std::string& name) {
    const auto font = ui::family_font("bold", 12.5f);
    const float width = ui::measure(name, font).x + 16;
    const ImVec2 min{box.x0 + 8, box.y1 - 8 - 22}, max{min.x + width, box.y1 - 8};
    list.AddRectFilled(min, max, ui::imgui({0, 0, 0, 170}), 6);
    ui::paint_text(list, {min.x + 8, (min.y + max.y) / 2}, ui::Align2::left_center(), name, font, ui::Color32::white());
}

std::string call_person_name(call::Host& host, Id channel, Id user) {
    const Store& store = host.store();
    std::optional<Id> guild;
    // An unknown channel leaves the guild empty, and the nickname is then asked for without one.
    if (const auto found = store.channels.find(channel); found != store.channels.end()) guild = found->second.guild_id;
    if (const auto nick = store.nickname(guild, channel, user)) return *nick;
    const discord::model::User* record = nullptr;
    // The own account may be missing from the users map, so it is tried separately.
    if (const auto found = store.users.find(user); found != store.users.end()) record = &found->second;
    else if (store.me && store.me->id == user) record = &*store.me;
    if (!record) return {};
    return record->global_name && !record->global_name->empty() ? *record->global_name : record->username;
}

}  // namespace kestrava::call_ui
