#include "home/store_pages.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "home/colours.hpp"
#include "discord/http/commerce.hpp"
#include "discord/model/origins.hpp"
#include "home/tab_pill.hpp"
#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "style/theme.hpp"
#include "ui/fitted_text.hpp"
#include "ui/paint_shapes.hpp"
#include "ui/image_paint.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::home {
namespace {

using ui::Color32;

constexpr float kCardHeight = 332;


// The chip's body: the balance beside an Orb, ending at `right`.
void orbs_balance_chip_body(const style::Theme& theme, std::uint64_t balance, float right, float cy) {
    const std::string text = std::to_string(balance);
    const ImVec2 size = ui::measure(text, ui::family_font("bold", 14));
    const ImVec2 min{right - size.x - 42, cy - 15}, max{right, cy + 15};
    const ui::Response chip = ui::interact(min, max, ImGui::GetID("orbs_balance"), ui::Sense::hover);
    painter().AddRectFilled(min, max, ui::imgui(Color32{12, 12, 11, 20}), 8);
    painter().AddRect(min, max, ui::imgui(Color32{32, 30, 29, 51}), 8, 0, 1);
    paint_orb(min.x + 17, cy, 8);
    ui::paint_text(painter(), {min.x + 31, cy}, ui::Align2::left_center(), text, ui::family_font("bold", 14),
                   theme.header_primary);
    ui::tooltip_text_on_hover(chip, std::string(i18n::tr("Your Orbs")));
}

// At the row's right end while the balance is known.
void orbs_balance_chip(const style::Theme& theme, std::optional<std::uint64_t> balance, float right, float cy) {
    if (balance) orbs_balance_chip_body(theme, *balance, right, cy);
}

void gift_zovar_button(const style::Theme& theme, float right, float cy, StoreAction& action) {
    const std::string label(i18n::tr("Gift Zovar"));
    const float width = ui::measure(label, ui::family_font("bold", 14)).x + 24;
    if (sized_button("gift_zovar", {right - width, cy - 16}, {right, cy + 16}, label,
                     {Color32{19, 18, 17, 31}, Color32{19, 18, 17, 31}, theme.header_primary},
                     i18n::tr("Opens on discord.com")))
        action = store_action::OpenUrl{std::string(discord::model::origins::web) + "/zovar"};
}

void quest_tabs(const style::Theme& theme, std::uint8_t selected, StoreAction& action, float top) {
    static constexpr const char* kTabs[] = {i18n::marked("All Quests"), i18n::marked("Claimed Quests")};
    ImGui::SameLine(0, 16);
    for (std::uint8_t value = 0; value < 2; ++value) {
        const std::string label(i18n::tr_runtime(kTabs[value]));
        const float width = ui::measure(label, ui::default_font(16)).x + 8;
        const ImVec2 min{ImGui::GetCursorScreenPos().x, top};
        const ImVec2 max{min.x + width, top + 48};
        const ui::Response r = ui::interact(min, max, ImGui::GetID(kTabs[value]), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        const bool chosen = value == selected;
        ui::paint_text(painter(), {min.x + 4, (min.y + max.y) / 2}, ui::Align2::left_center(), label,
                       ui::default_font(16), chosen || r.hovered ? theme.header_primary : theme.interactive_normal);
        if (chosen) painter().AddRectFilled({min.x, max.y - 2}, max, ui::imgui(theme.header_primary), 1);
        if (r.clicked) action = store_action::SelectQuestsTab{value};
        ImGui::Dummy({width, 32});
        ImGui::SameLine(0, 12);
    }
}

bool mobile_only(const Quest& quest) {
    const auto& tasks = quest.config.task_config_v2;
    return tasks && !tasks->tasks.empty() &&
           std::ranges::all_of(tasks->tasks, [](const auto& entry) { return entry.first.ends_with("_ON_MOBILE"); });
}

void hero(const Quest& quest, const style::Theme& theme, ImVec2 min, ImVec2 max) {
    // Rounded at the top only: the card's text area continues below.
    if (const auto url = discord::commerce::hero_url(quest))
        ui::paint_image_cover(painter(), min, max, *url, 12, ImDrawFlags_RoundCornersTop);
    else painter().AddRectFilled(min, max, ui::imgui(theme.bg_tertiary), 12, ImDrawFlags_RoundCornersTop);
    const ImU32 clear = ui::imgui(Color32{}), dark = ui::imgui(Color32{0, 0, 0, 200});
    painter().AddRectFilledMultiColor({min.x, min.y + 50}, max, clear, clear, dark, dark);
}

void progress(const Quest& quest, const style::Theme& theme, float x0, float x1, float yb) {
    if (!quest_accepted(quest) || quest_claimed(quest)) return;
    const bool done = quest_completed(quest);
    const float f = done ? 1.0f : discord::commerce::progress(quest);
    painter().AddRectFilled({x0 + 16, yb - 20}, {x1 - 16, yb - 14}, ui::imgui(Color32{32, 30, 29, 51}), 3);
    if (f > 0) painter().AddRectFilled({x0 + 16, yb - 20}, {x0 + 16 + (x1 - x0 - 32) * f, yb - 14}, ui::imgui(kAccentOrange), 3);
    const std::string text = done ? std::string(i18n::tr("Completed!"))
                                  : i18n::tr_args("{percent}% complete", {{"percent", static_cast<long>(std::lround(f * 100))}});
    ui::paint_text(painter(), {x0 + 16, yb - 30}, ui::Align2::left_center(), text, ui::family_font("bold", 12),
                   theme.header_primary);
}

std::optional<StoreAction> main_button_action(const Quest& quest, ImVec2 min, ImVec2 max) {
    const std::string id = "quest_main" + quest.id.to_string();
    const ButtonLook accent{kAccentOrange, kAccentOrangeHover, kWhite};
    switch (main_button(quest)) {
    case MainButton::claimed:
        sized_button(id, min, max, std::string(i18n::tr("Claimed")), {Color32{19, 18, 17, 31}, Color32{19, 18, 17, 31}, kWhite});
        return std::nullopt;
    case MainButton::claim_reward:
        if (sized_button(id, min, max, std::string(i18n::tr("Claim Reward")), accent, i18n::tr("Claiming opens on discord.com")))
            return store_action::OpenUrl{quest_page(quest)};
        return std::nullopt;
    case MainButton::watch_video:
        if (sized_button(id, min, max, std::string(i18n::tr("Watch Video")), accent,
                         quest_accepted(quest) ? std::string_view() : i18n::tr("Accepts the quest and plays the video here")))
            return store_action::WatchQuestVideo{quest.id.get()};
        return std::nullopt;
    case MainButton::accept:
        if (sized_button(id, min, max, std::string(i18n::tr("Accept Quest")), accent))
            return store_action::AcceptQuest{quest.traffic_metadata_sealed, quest.id.get()};
        return std::nullopt;
    case MainButton::accepted:
        sized_button(id, min, max, std::string(i18n::tr("Quest Accepted")),
                     {style::gray_alpha(0.12f), style::gray_alpha(0.16f), kWhite},
                     i18n::tr("Progress counts while you play with Discord's desktop app running"));
        return std::nullopt;
    }
    return std::nullopt;
}

void orbs_banner(StoreAction& action) {
    const float width = ui::available_width();
    const ui::Response r = ui::allocate({width, 190}, ui::Sense::hover);
    if (!r.visible) return;
    const float x0 = r.min.x, y0 = r.min.y;
    const ImU32 from = ui::imgui(Color32::from_rgb(0x0B, 0x0C, 0x1E)), to = ui::imgui(Color32::from_rgb(0x2A, 0x1F, 0x6E));
    painter().AddRectFilled(r.min, r.max, from, 12);
    painter().AddRectFilledMultiColor({r.min.x + 12, r.min.y}, {r.max.x - 12, r.max.y}, from, to, to, from);
    painter().AddRectFilled({r.max.x - 24, r.min.y}, r.max, to, 12, ImDrawFlags_RoundCornersRight);
    paint_orb(x0 + 0.78f * width, y0 + 0.45f * 190, 46);
    paint_orb(x0 + 0.92f * width, y0 + 0.25f * 190, 22);
    paint_orb(x0 + 0.64f * width, y0 + 0.25f * 190, 14);
    ui::paint_text(painter(), {x0 + 28, y0 + 48}, ui::Align2::left_center(), std::string(i18n::tr("INTRODUCING")),
                   ui::family_font("bold", 30), kWhite);
    ui::paint_text(painter(), {x0 + 28, y0 + 84}, ui::Align2::left_center(), std::string(i18n::tr("DISCORD ORBS")), ui::family_font("bold", 30), kWhite);
    ui::paint_text(painter(), {x0 + 28, y0 + 116}, ui::Align2::left_center(),
                   std::string(i18n::tr("Reward Your Play. Earn through Quests. Spend in the Shop.")), ui::default_font(14),
                   Color32{220, 220, 220, 220});
    if (sized_button("explore_orbs_shop", {x0 + 28, y0 + 136}, {x0 + 178, y0 + 172},
                     std::string(i18n::tr("Explore Orbs Shop")),
                     {kWhite, Color32::from_rgb(0xE1, 0xE1, 0xE1), Color32::from_rgb(0x1E, 0x1F, 0x22)}))
        action = store_action::OpenStoreTab{kShopTab};
}

void centred_label(const std::string& text, const ui::FontId& font, Color32 colour) {
    const float width = ui::measure(text, font).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ui::available_width() - width) / 2));
    ui::label(text, font, colour);
}

// The toolkit's spinner, centred in the column, painted only when in view.
void centred_store_spinner(const style::Theme& theme) {
    const float side = 20;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ui::available_width() - side) / 2);
    const ui::Response spinner = ui::allocate({side, side}, ui::Sense::hover);
    if (!spinner.visible) return;
    const float t = static_cast<float>(ImGui::GetTime()) * 6.0f;
    painter().PathArcTo(spinner.center(), side / 2 - 2, t, t + 4.2f, 24);
    painter().PathStroke(ui::imgui(theme.text_muted), 0, 2.5f);
}

}  // namespace

void try_again_button(const style::Theme& theme, std::uint8_t tab, StoreAction& action) {
    const std::string id = "try_again" + std::to_string(tab);
    // 120 wide, or as wide as the language's words need.
    const std::string label(i18n::tr("Try again"));
    const float width = std::max(120.0f, ui::measure(label, ui::default_font(14)).x + 24);
    const ui::Response retry = ui::allocate({width, 32}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    ui::pointing_hand_on_hover(retry);
    painter().AddRectFilled(retry.min, retry.max, ui::imgui(theme.bg_tertiary), 4);
    ui::paint_box_label(painter(), retry.min, retry.max, label, ui::default_font(14), theme.header_primary, 8);
    if (retry.clicked) action = store_action::RetryStoreTab{tab};
}

bool sized_button(const std::string& id, ImVec2 min, ImVec2 max, const std::string& label, const ButtonLook& look,
                  std::string_view hover_text) {
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id.data(), id.data() + id.size()), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    painter().AddRectFilled(min, max, ui::imgui(r.hovered ? look.hover_fill : look.fill), 8);
    ui::paint_box_label(painter(), min, max, label, ui::family_font("bold", 14), look.text, 8);
    if (!hover_text.empty()) ui::tooltip_text_on_hover(r, std::string(hover_text));
    return r.clicked;
}

void paint_gradient_card(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Color32 left, ui::Color32 right) {
    ui::paint_gradient_rect(list, min, max, left, right, 12);
}

void paint_orb(float cx, float cy, float r) {
    auto& list = painter();
    list.AddCircleFilled({cx, cy}, r, ui::imgui(Color32::from_rgb(0x8F, 0x96, 0xFF)), 32);
    list.AddCircleFilled({cx - 0.15f * r, cy - 0.15f * r}, 0.72f * r, ui::imgui(Color32::from_rgb(0xB7, 0xBC, 0xFF)), 32);
    const float o = 0.42f * r, i = 0.3f * o;
    const ImVec2 star[] = {{cx, cy - o}, {cx + i, cy - i}, {cx + o, cy}, {cx + i, cy + i},
                           {cx, cy + o}, {cx - i, cy + i}, {cx - o, cy}, {cx - i, cy - i}};
    // Four convex kites make the star (the painter fills convex shapes).
    for (int k = 0; k < 4; ++k) {
        const ImVec2 kite[] = {{cx, cy}, star[(2 * k + 7) % 8], star[2 * k], star[2 * k + 1]};
        list.AddConvexPolyFilled(kite, 4, ui::imgui(kWhite));
    }
}

void store_header_band(const style::Theme& theme, std::uint8_t tab, const StoreState& state, StoreAction& action) {
    const float top = ImGui::GetWindowPos().y;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 16;
    const float cy = top + 24;
    ImGui::SetCursorPosY((48 - 32) / 2);
    static constexpr std::string_view kGlyphs[] = {"\uE945", "\uE7BF", "\U000F1007"};
    static constexpr const char* kTitles[] = {i18n::marked("Zovar"), i18n::marked("Shop"), i18n::marked("Quests")};
    const auto cell = [](std::string_view text, const ui::FontId& font, Color32 colour) {
        const ui::Response r = ui::allocate({ui::measure(text, font).x, 32}, ui::Sense::hover);
        ui::paint_text(painter(), {r.min.x, r.center().y}, ui::Align2::left_center(), std::string(text), font, colour);
    };
    cell(kGlyphs[tab], ui::family_font("icons", 20), theme.text_muted);
    ImGui::SameLine(0, 8);
    cell(i18n::tr_runtime(kTitles[tab]), ui::family_font("bold", 16), theme.header_primary);
    switch (tab) {
    case kZovarTab: gift_zovar_button(theme, right, cy, action); break;
    case kShopTab: orbs_balance_chip(theme, state.orb_balance, right, cy); break;
    case kQuestsTab:
        quest_tabs(theme, state.quests_tab, action, top);
        orbs_balance_chip(theme, state.orb_balance, right, cy);
        break;
    default: break;
    }
}

bool loading_notice_or_failure(const style::Theme& theme, const std::string* error, std::string_view what) {
    ImGui::Dummy({1, 80});
    const std::string subject(i18n::tr_runtime(what));
    if (!error) {
        centred_store_spinner(theme);
        ImGui::Dummy({1, 8});
        centred_label(i18n::tr_args("Loading {what}…", {{"what", subject}}), ui::default_font(14), theme.text_muted);
        return true;
    }
    centred_label(i18n::tr_args("Couldn't load {what}.", {{"what", subject}}), ui::family_font("bold", 16),
                  theme.header_primary);
    ImGui::Dummy({1, 4});
    centred_label(*error, ui::default_font(13), theme.text_muted);
    return true;
}

std::optional<StoreAction> quest_card(const QuestsInput& input, const Quest& quest, float w) {
    const ui::Response card = ui::allocate({w, kCardHeight}, ui::Sense::hover);
    if (!card.visible) return std::nullopt;
    const auto& theme = input.theme;
    const float x0 = card.min.x, y0 = card.min.y, x1 = card.max.x, y1 = card.max.y;
    const float hb = y0 + 140, yb = y1 - 52;
    painter().AddRectFilled(card.min, card.max, ui::imgui(theme.bg_secondary), 12);
    painter().AddRect(card.min, card.max, ui::imgui(Color32{19, 18, 17, 31}), 12, 0, 1);
    hero(quest, theme, card.min, {x1, hb});
    if (const auto logo = discord::commerce::logo_url(quest))
        ui::paint_image_cover(painter(), {x0 + 14, hb - 70}, {x0 + 14 + 0.4f * w, hb - 26}, *logo, 0);
    const auto& messages = quest.config.messages;
    const Color32 faint{220, 220, 220, 220};
    if (!messages.game_publisher.empty())
        ui::paint_text(painter(), {x0 + 14, hb - 14}, ui::Align2::left_center(),
                       i18n::tr_args("Promoted by: {publisher}", {{"publisher", messages.game_publisher}}),
                       ui::default_font(12), faint);
    if (const auto ends = quest_ends_text(quest.config.expires_at, input.now, input.utc_offset))
        ui::paint_text(painter(), {x1 - 14, hb - 14}, ui::Align2::right_center(), *ends, ui::default_font(12), faint);

    painter().PushClipRect({x0 + 16, hb}, {x1 - 16, y1}, true);
    std::string name = messages.quest_name;
    name.erase(0, name.find_first_not_of(" \t\n"));
    name.erase(name.find_last_not_of(" \t\n") + 1);
    ui::paint_text(painter(), {x0 + 16, hb + 18}, ui::Align2::left_center(),
                   i18n::tr_args("{name} QUEST", {{"name", i18n::upper_case(name)}}), ui::family_font("bold", 12),
                   Color32::from_rgb(0x94, 0x9C, 0xF7));
    painter().PopClipRect();

    const ImVec2 box_min{x0 + 16, hb + 34}, box_max{x0 + 72, hb + 90};
    painter().AddRectFilled(box_min, box_max, ui::imgui(theme.bg_tertiary), 8);
    const auto& rewards = quest.config.rewards_config.rewards;
    if (!rewards.empty() && rewards.front().type == 4) paint_orb((box_min.x + box_max.x) / 2, (box_min.y + box_max.y) / 2, 18);
    else if (const auto picture = reward_picture(quest)) ui::paint_image_cover(painter(), box_min, box_max, *picture, 8);

    const RewardTexts reward = reward_texts(quest, input.has_zovar);
    const float text_x = x0 + 84, text_width = (x1 - 16) - text_x;
    const ui::GalleyPtr headline = ui::layout(i18n::tr_args("Claim {reward}", {{"reward", reward.name}}),
                                              ui::family_font("bold", 16), theme.header_primary, text_width);
    const ImVec2 headline_size = ui::galley_size(*headline);
    painter().PushClipRect({text_x, hb + 34}, {x1 - 16, hb + 76}, true);
    ui::paint_galley(painter(), {text_x, hb + 34}, headline);
    painter().PopClipRect();
    if (reward.multiplier) {
        const ImVec2 size = ui::measure(*reward.multiplier, ui::family_font("bold", 11));
        const float x = text_x + headline_size.x + 6;
        if (x + size.x + 10 < x1 - 16) {
            painter().AddRectFilled({x, hb + 36}, {x + size.x + 10, hb + 36 + size.y + 4}, ui::imgui(Color32{46, 21, 45, 46}), 4);
            ui::paint_text(painter(), {x + 5, hb + 38}, ui::Align2::left_top(), *reward.multiplier,
                           ui::family_font("bold", 11), Color32::from_rgb(0xFF, 0x73, 0xFA));
        }
    }
    const float task_y = hb + 34 + std::min(headline_size.y, 42.0f) + 4;
    painter().PushClipRect({text_x, task_y}, {x1 - 16, task_y + 36}, true);
    ui::paint_galley(painter(), {text_x, task_y},
                     ui::layout(task_text(quest, reward.phrase), ui::default_font(13), theme.text_muted, text_width));
    painter().PopClipRect();

    progress(quest, theme, x0, x1, yb);
    if (mobile_only(quest) && !quest_accepted(quest))
        ui::paint_text(painter(), {x1 - 16, yb - 14}, ui::Align2::right_center(), std::string(i18n::tr("Complete on mobile")),
                       ui::default_font(12), theme.text_muted);

    const float bw = (w - 32 - 10) / 2;
    const CallToAction cta = call_to_action(quest);
    const bool cta_clicked =
        sized_button("quest_cta" + quest.id.to_string(), {x0 + 16, yb}, {x0 + 16 + bw, yb + 36},
                     cta.translate ? std::string(i18n::tr_runtime(cta.label)) : cta.label,
                     {Color32{25, 24, 23, 41}, Color32{38, 36, 34, 61}, theme.header_primary}, i18n::tr("Opens in your browser"));
    if (auto main = main_button_action(quest, {x0 + 26 + bw, yb}, {x0 + 26 + 2 * bw, yb + 36})) return main;
    if (cta_clicked) return store_action::OpenUrl{cta.link};
    return std::nullopt;
}

void quests_tab(const QuestsInput& input, StoreAction& action) {
    const auto& theme = input.theme;
    if (store_loader(theme, input.state.quests, i18n::marked("Quests"))) {
        if (std::holds_alternative<Failed>(input.state.quests)) try_again_button(theme, kQuestsTab, action);
        return;
    }
    const auto& quests = *loaded(input.state.quests);
    const std::uint8_t tab = input.state.quests_tab;
    const auto shown = visible_quests(quests, tab, input.now);
    ImGui::BeginChild("quests_scroll", {0, 0}, false, ImGuiWindowFlags_NoBackground);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    ImGui::Dummy({1, 20});
    std::string heading;
    if (tab == kClaimedQuests) {
        heading = i18n::tr_args("Claimed Quests – {count}", {{"count", shown.size()}});
    } else {
        orbs_banner(action);
        ImGui::Dummy({1, 28});
        heading = std::string(i18n::tr("Available Quests"));
    }
    ui::label(heading, ui::family_font("bold", 20), theme.header_primary);
    ImGui::Dummy({1, 16});
    if (shown.empty()) {
        ImGui::Dummy({1, 30});
        centred_label(std::string(tab == kClaimedQuests ? i18n::tr("Quests you claim will show up here.")
                                                        : i18n::tr("No quests right now. Check back soon!")),
                      ui::default_font(15), theme.text_muted);
    } else {
        const QuestGrid grid = quest_grid(ui::available_width());
        for (std::size_t i = 0; i < shown.size(); i += static_cast<std::size_t>(grid.columns)) {
            for (std::size_t k = i; k < std::min(shown.size(), i + static_cast<std::size_t>(grid.columns)); ++k) {
                if (k > i) ImGui::SameLine(0, 16);
                if (auto chosen = quest_card(input, *shown[k], grid.card_width)) action = std::move(*chosen);
            }
            ImGui::Dummy({1, 16});
        }
        ImGui::Dummy({1, 16});
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
}

}  // namespace kestrava::home
