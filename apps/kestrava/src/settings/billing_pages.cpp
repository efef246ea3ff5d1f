/*
 * Draws the billing, subscription, boost and gift pages anew on each ImGui frame from JSON answers
 * that the Host stores under string keys. A page asks keyed_list for its data, which starts the
 * request, draws the spinner or the failure row, and hands back a list only once there is one to
 * show. Helpers without any drawing turn each JSON object into words, titles and cards, and the
 * page code paints them. The gift section keeps its typed text and its refused flag in the host's
 * window state, and moves from a check request to a redeem request through two separate keys.
 */
#include "settings/billing_pages.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "discord/http/calls.hpp"
#include "home/shop_cards.hpp"
#include "server_settings/boost_level_table.hpp"
#include "store/store.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/page_rows.hpp"
#include "settings/settings_state.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/colors.hpp"
#include "ui/money.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::settings {

namespace json = boost::json;
using i18n::marked;

namespace {

// Each key ties a request to its stored answer: starting it, asking whether it is in flight and
// reading its result must all use the same key. The check and the redeem of a gift code have
// separate keys because both answers are read in the same frame.
constexpr std::string_view kPaymentsKey = "us:payments";
constexpr std::string_view kSubscriptionsKey = "us:subscriptions";
constexpr std::string_view kGiftCodeKey = "us:gift-code";
constexpr std::string_view kGiftRedeemKey = "us:gift-redeem";
constexpr std::string_view kGiftsKey = "us:gifts";
constexpr ui::Color32 kAmber = ui::Color32::from_rgb(240, 178, 50);
constexpr ui::Color32 kGreen = ui::Color32::from_rgb(0x4C, 0xB5, 0x9B);

// Gives null both when the value isn't an object and when the key is absent, so lookups can be
// chained without testing the type first. A key holding JSON null still gives a pointer. The
// pointer leads into `value` and lasts no longer than it does.
const json::value* member(const json::value& value, std::string_view key) {
    const json::object* object = value.if_object();
    return object ? object->if_contains(key) : nullptr;
}

// An absent key, JSON null and any other type all read as empty text, which callers use as the
// sign to try their next fallback.
std::string text_at(const json::value& value, std::string_view key) {
    const json::value* found = member(value, key);
    return found && found->is_string() ? std::string(found->get_string()) : std::string();
}

// Strings and floating-point numbers give nothing, as they aren't converted. An unsigned number is
// taken only up to INT64_MAX, since the cast to a signed type would otherwise change its value.
std::optional<std::int64_t> integer_at(const json::value& value, std::string_view key) {
    const json::value* found = member(value, key);
    if (!found) return std::nullopt;
    if (found->is_int64()) return found->get_int64();
    if (found->is_uint64() && found->get_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(found->get_uint64());
    return std::nullopt;
}

// Reads value[outer]["name"], and is empty when either level is missing.
std::string nested_name(const json::value& value, std::string_view outer) {
    const json::value* found = member(value, outer);
    return found ? text_at(*found, "name") : std::string();
}

// The muted tone has no case of its own and takes the default branch.
ui::Color32 tone_colour(const style::Theme& theme, StatusTone tone) {
    switch (tone) {
        case StatusTone::amber: return kAmber;
        case StatusTone::danger: return theme.danger;
        case StatusTone::green: return kGreen;
        default: return theme.text_muted;
    }
}

std::string web_host() { return ui::settings::web_domain(); }

// An action only the service's web site offers: a click says so.
void unavailable_action(Host& host, const style::Theme& theme, std::string_view explanation, std::string_view button) {
    note(theme, explanation);
    ImGui::Dummy({1, 4});
    // The button's text is a template: {host} is filled in here, after translation, so translators
    // can place it anywhere in the sentence.
    const std::string label = i18n::tr_args(button, {{"host", web_host()}});
    if (ui::settings::button(theme, ui::settings::button_shown_text(label), ui::settings::SettingsButtonKind::secondary)
            .clicked)
        host.push_toast(std::string(i18n::tr("This isn't available on Kestrava yet.")), false);
    ImGui::Dummy({1, 8});
}

// The billing pages' card: 12 by 10 points inside its border.
void card(const style::Theme& theme, const std::function<void(float)>& body) { framed_card(theme, {12, 10}, body); }

// A title on the left and a word (or nothing) at the right end of its line.
void title_with_word(const style::Theme& theme, const std::string& title, std::string_view word, ui::Color32 colour,
                     float width) {
    // The starting position is kept because the label moves the cursor down, while the word has to
    // go on the title's own line.
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ui::label(title, ui::family_font("medium", 16), theme.header_primary);
    if (word.empty()) return;
    const ImVec2 after = ImGui::GetCursorScreenPos();
    ui::paint_text(*ImGui::GetWindowDrawList(), {start.x + width, start.y + 2}, ui::Align2{2, 0},
                   std::string(i18n::tr_contextual(word)), ui::default_font(13), colour);
    // The cursor goes back below the title, so whatever follows is laid out as if the word weren't
    // there.
    ImGui::SetCursorScreenPos(after);
}

// Both the space a row reserves and the vertical middle of its amount come from this height. The
// text offsets 4 and 24 and the dividing line at 44 are written for it too, so they must change
// together.
constexpr float kBillingRowHeight = 44;

// A transaction row's left half from its top-left: the first text, the second below it.
void billing_row_text(ImDrawList& list, const style::Theme& theme, ImVec2 top, const std::string& first,
                      const std::string& second) {
    ui::paint_text(list, {top.x, top.y + 4}, ui::Align2::left_top(), first, ui::default_font(15), theme.header_primary);
    ui::paint_text(list, {top.x, top.y + 24}, ui::Align2::left_top(), second, ui::default_font(13), theme.text_muted);
}

// Its right half, right to left from `right_middle`: the amount, then (with a
// status key) 8 points and the translated status in `status_colour`.
void billing_row_amount(ImDrawList& list, const style::Theme& theme, ImVec2 right_middle, const std::string& amount,
                        std::string_view status_key, ui::Color32 status_colour) {
    // paint_text returns the rectangle it drew, and its left edge places the status. With the
    // right end at 600 and an amount 50 wide, shown.x is 550 and the status ends at 542.
    const ImVec4 shown =
        ui::paint_text(list, right_middle, ui::Align2::right_center(), amount, ui::family_font("medium", 15),
                       theme.header_primary);
    if (!status_key.empty())
        ui::paint_text(list, {shown.x - 8, right_middle.y}, ui::Align2::right_center(),
                       std::string(i18n::tr_contextual(status_key)), ui::default_font(13), status_colour);
}

void payment_row(const style::Theme& theme, const json::value& payment) {
    // The first name that isn't empty wins: the payment's own description, then its sku's name,
    // then the plain word "Payment".
    std::string description = text_at(payment, "description");
    if (description.empty()) description = nested_name(payment, "sku");
    if (description.empty()) description = std::string(i18n::tr("Payment"));
    const std::string date = ui::settings::format_date(text_at(payment, "created_at"));
    // A payment without a readable amount is shown as 0 in its currency.
    const std::string amount =
        ui::settings::format_money(integer_at(payment, "amount").value_or(0), text_at(payment, "currency"));
    const StatusWord status = payment_status(payment);
    // Width and top are read before anything is drawn, because the texts are painted at absolute
    // positions measured from them.
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    billing_row_text(list, theme, top, description, date);
    billing_row_amount(list, theme, {top.x + width, top.y + kBillingRowHeight / 2}, amount, status.word,
                       tone_colour(theme, status.tone));
    // Painting on the draw list takes no room in the layout, so this reserves the row; without it
    // the next payment would be drawn on top of this one.
    ImGui::Dummy({width, kBillingRowHeight});
    list.AddLine({top.x, top.y + 44}, {top.x + width, top.y + 44}, ui::imgui(theme.border), 1);
}

void gift_code_section(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, marked("Redeem Codes"));
    note(theme, marked("Received a code for Zovar or a game? That's exciting! Enter it below."));
    // A reference into the window's state, so the typed code survives from one frame to the next.
    std::string& text = host.window().gift_code.text;
    const float available = ImGui::GetContentRegionAvail().x;
    const float button = ui::settings::button_width(marked("Check Code"));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ui::TextEditOptions options;
    options.hint = "WUMP-USWU-MPUS-WUMP";
    options.char_limit = 200;
    // The field takes what the button leaves, with a gap of 16 (36 less 20). With 600 available
    // and a button 100 wide it is 484 wide and the button starts at 500. The field never gets
    // narrower than 100.
    const auto framed = ui::framed_field("gift_code", text, options,
                                         {.width = std::max(available - button - 36, 80.0f) + 20,
                                          .border = {.colour = ui::imgui(style::control_colours(theme).outline)}});
    const auto& edit = framed.edit;
    const float field_bottom = framed.max.y;
    // Centres the button, counted as 32 high, on the field's height, whatever height the field
    // came out at.
    ImGui::SetCursorScreenPos({start.x + available - button, start.y + (field_bottom - start.y - 32) / 2});
    // The button stands on the left of the || so that it is drawn on every frame; with
    // edit.submitted first, pressing Enter would skip drawing it for that frame.
    const bool check = ui::settings::button(theme, marked("Check Code"), ui::settings::SettingsButtonKind::primary).clicked ||
                       edit.submitted;
    // The last item is the button, so the next content starts 8 below whichever of the two reaches
    // lower.
    ImGui::SetCursorScreenPos({start.x, std::max(field_bottom, ImGui::GetItemRectMax().y) + 8});
    ImGui::Dummy({1, 4});
    // Blank text gives no code, and then nothing changes: no request goes out and the refused flag
    // keeps its value.
    if (check && !host.demo()) {
        if (const auto code = gift_code_from_text(text)) {
            // The flag is set anew for each code entered, so a well-formed code also clears the
            // refusal of the one before.
            host.window().gift_code.refused = !gift_code_valid(*code);
            if (!host.window().gift_code.refused) {
                // The answer of an earlier redeem has to go first. Left in place, its message
                // would stay on screen, and a successful one would keep the newly checked gift's
                // card hidden.
                host.take_result(kGiftRedeemKey);
                host.start_request(kGiftCodeKey, backend::HttpMethod::get,
                                   "/entitlements/gift-codes/" + discord::http::percent_encode(*code) +
                                       "?with_application=false&with_subscription_plan=true");
            }
        }
    }
    if (host.in_flight(kGiftCodeKey) || host.in_flight(kGiftRedeemKey)) interaction_spinner(theme);
    // A null pointer means there is no answer yet; an answer that tests false holds an error. Both
    // pointers below are read this way.
    const Answer* redeemed = host.result(kGiftRedeemKey);
    if (redeemed && !*redeemed)
        ui::wrapped(i18n::tr_args("Couldn't redeem that code: {e}", {{"e", redeemed->error().text}}), ui::default_font(14),
                    theme.danger);
    else if (redeemed)
        ui::label(std::string(i18n::tr("Redeemed! It's on your account now.")), ui::family_font("medium", 15), kGreen);
    const Answer* checked = host.result(kGiftCodeKey);
    // This comes before the stored answer because a refused code sends no request, so an answer to
    // an earlier code may still be there and would be shown for the wrong one.
    if (host.window().gift_code.refused) {
        ui::wrapped(std::string(i18n::tr("That code isn't valid. Check it and try again.")), ui::default_font(14), theme.danger);
    } else if (checked && !*checked) {
        const std::string& e = checked->error().text;
        // Errors arrive as text, so the code is looked for inside it. Either number gives the same
        // message as a code refused locally; any other error is shown with its own text.
        if (e.find("404") != std::string::npos || e.find("10038") != std::string::npos)
            ui::wrapped(std::string(i18n::tr("That code isn't valid. Check it and try again.")), ui::default_font(14),
                        theme.danger);
        else
            ui::wrapped(i18n::tr_args("Couldn't check that code: {e}", {{"e", e}}), ui::default_font(14), theme.danger);
    } else if (checked && !(redeemed && *redeemed)) {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(util::wall_clock::now().time_since_epoch());
        const GiftCard gift = gift_card(**checked, now.count());
        // Set inside the card's body and acted on after the card is finished, so the request
        // starts outside the drawing.
        bool redeem = false;
        card(theme, [&](float width) {
            const ImVec2 top = ImGui::GetCursorScreenPos();
            ui::label(gift.name, ui::family_font("medium", 16), theme.header_primary);
            if (gift.sender) ui::label(*gift.sender, ui::default_font(13), theme.text_muted);
            // The end of the labels, saved because the button is placed back at the top right and
            // moves the cursor.
            const ImVec2 after = ImGui::GetCursorScreenPos();
            if (gift.used_up || gift.expired) {
                ui::paint_text(*ImGui::GetWindowDrawList(), {top.x + width, top.y + 4}, ui::Align2{2, 0},
                               std::string(gift.used_up ? i18n::tr("Already redeemed") : i18n::tr("Expired")),
                               ui::default_font(14), theme.text_muted);
            } else {
                ImGui::SetCursorScreenPos({top.x + width - ui::settings::button_width(marked("Redeem")), top.y});
                redeem = ui::settings::button(theme, marked("Redeem"), ui::settings::SettingsButtonKind::success).clicked;
                ImGui::SetCursorScreenPos(after);
                // Makes the content at least as tall as the button. If the labels end 20 below the
                // top, 12 more are added; if they end past 32, nothing is.
                ImGui::Dummy({1, std::max(0.0f, top.y + 32 - after.y)});
            }
        });
        // The code sent is the one in the service's answer, not the text field, which may have
        // been edited since the check. It is tested again because a missing code reads as empty,
        // and an empty one fails the test.
        if (redeem && gift_code_valid(gift.code))
            host.start_request(kGiftRedeemKey, backend::HttpMethod::post,
                               "/entitlements/gift-codes/" + discord::http::percent_encode(gift.code) + "/redeem",
                               json::value(json::object{{"channel_id", nullptr}, {"payment_source_id", nullptr}}));
    }
    if (host.demo()) note(theme, marked("You're in demo mode: codes aren't checked."));
}

// The badge's tiers: each name beside the gifts it takes, in two columns.
void gift_tiers(const style::Theme& theme) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTiers{{
        {marked("Patron"), marked("Gifted 1x")},
        {marked("Champion"), marked("Gifted 2x")},
        {marked("Luminary"), marked("Gifted 3x")},
        {marked("Icon"), marked("Gifted 6x")},
        {marked("Hero"), marked("Gifted 10x")},
        {marked("Legend"), marked("Gifted 20x")},
    }};
    // A first pass measures the translated names, so the second column starts 28 to the right of
    // the widest one in whatever language is shown.
    float name_width = 0;
    for (const auto& [tier, threshold] : kTiers)
        name_width = std::max(name_width, ui::galley_size(*ui::layout(std::string(i18n::tr_runtime(tier)),
                                                                       ui::family_font("medium", 15), theme.header_primary, 400))
                                              .x);
    for (const auto& [tier, threshold] : kTiers) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImDrawList& list = *ImGui::GetWindowDrawList();
        ui::paint_text(list, at, ui::Align2::left_top(), std::string(i18n::tr_runtime(tier)), ui::family_font("medium", 15),
                       theme.header_primary);
        ui::paint_text(list, {at.x + name_width + 28, at.y + 1}, ui::Align2::left_top(),
                       std::string(i18n::tr_runtime(threshold)), ui::default_font(14), theme.text_normal);
        // Both texts of a tier are painted without taking room, so this moves the layout down by
        // 28 for the next tier.
        ImGui::Dummy({1, 20 + 8});
    }
}

void gifting_badge(const style::Theme& theme) {
    ui::settings::section_heading(theme, 1, marked("The Gifting Badge"));
    gift_tiers(theme);
    note(theme, marked("Your badge progresses as you gift. Exceptions include when a gift is refunded or when fraud is "
                       "detected."));
}

void purchased_gifts(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 2, marked("Gifts I Purchased"));
    const auto gifts = keyed_list(host, theme, kGiftsKey, "/users/@me/entitlements/gifts");
    // No list means keyed_list has already drawn the spinner or the failure row, so there is
    // nothing to add.
    if (!gifts) return;
    if (gifts->empty()) return note(theme, marked("You have no gifts waiting to be given."));
    for (const auto& gift : *gifts) {
        // Tries the sku's name, then the subscription plan's, then a general word, so a card is
        // never without a title.
        std::string name = nested_name(gift, "sku");
        if (name.empty()) name = nested_name(gift, "subscription_plan");
        if (name.empty()) name = std::string(i18n::tr("A gift"));
        card(theme, [&](float) {
            ui::label(name, ui::family_font("medium", 16), theme.header_primary);
            ui::wrapped(i18n::tr_args("Not given yet. Create its gift link on {host}.", {{"host", web_host()}}),
                        ui::default_font(13), theme.text_muted);
        });
    }
}

}  // namespace

// Called on every frame. No value means "still loading" or "failed", and the matching row is
// already drawn; an empty list means there is nothing to show, as in demo mode, where no request
// is made. Callers must keep the two apart, or "you have none" would appear while loading.
std::optional<std::vector<json::value>> keyed_list(Host& host, const style::Theme& theme, std::string_view key,
                                                   std::string_view path) {
    if (host.demo()) return std::vector<json::value>{};
    // request_once is used for the call repeated on each frame, while the retry button below uses
    // start_request, since it has to ask again after an answer has been stored.
    host.request_once(key, std::string(path));
    const Answer* stored = host.result(key);
    if (!stored) {
        interaction_spinner(theme);
        return std::nullopt;
    }
    if (!*stored) {
        if (ui::settings::load_failure_row(theme, i18n::tr_args("Couldn't load this: {e}", {{"e", stored->error().text}}),
                                           marked("Try again")))
            host.start_request(key, backend::HttpMethod::get, std::string(path));
        return std::nullopt;
    }
    // An answer of another shape counts as an empty list and not as a failure.
    if (!(*stored)->is_array()) return std::vector<json::value>{};
    const json::array& items = (*stored)->get_array();
    // The items are copied, so the caller's list doesn't depend on the stored answer staying in
    // place.
    return std::vector<json::value>(items.begin(), items.end());
}

// An ordinary completed payment gets an empty word, and the row then shows its amount alone.
StatusWord payment_status(const json::value& payment) {
    const auto status = integer_at(payment, "status");
    const bool refunded = integer_at(payment, "amount_refunded").value_or(0) >= 1;
    // Only a payment with status 1 or none looks at the refunded amount: 500 refunded gives
    // "Refunded", 0 gives no word. The other statuses have their own word whatever was refunded.
    if (!status || *status == 1)
        return refunded ? StatusWord{marked("Refunded"), StatusTone::amber} : StatusWord{};
    switch (*status) {
        // The text before \x04 is a context for translators, as in gettext, and isn't meant for
        // display. Such words have to be shown through tr_contextual, as the row does.
        case 0: return {marked("a payment's status while it is being processed\x04" "Pending"), StatusTone::muted};
        case 2: return {marked("Failed"), StatusTone::danger};
        case 3: return {marked("Reversed"), StatusTone::amber};
        case 4: return {marked("Refunded"), StatusTone::amber};
        // Any status from 5 up reads as cancelled, while a negative one gets no word.
        default: return *status >= 5 ? StatusWord{marked("a payment's status once it was cancelled\x04" "Cancelled"), StatusTone::muted}
                                     : StatusWord{};
    }
}

StatusWord subscription_status(const json::value& subscription) {
    const auto status = integer_at(subscription, "status");
    // A missing or negative status counts as active. subscriptions_page makes the same choice for
    // its "Renews on" line, so the two must stay in step.
    if (!status || *status < 0) return {marked("Active"), StatusTone::green};
    switch (*status) {
        case 1: return {marked("Active"), StatusTone::green};
        case 2: return {marked("Payment overdue"), StatusTone::danger};
        case 3: return {marked("Cancelled"), StatusTone::amber};
        case 4: return {marked("Ended"), StatusTone::muted};
        case 6: return {marked("On hold"), StatusTone::amber};
        // Takes 0, 5 and everything above 6.
        default: return {marked("Inactive"), StatusTone::muted};
    }
}

// One text per item, in the answer's order. A quantity of 3 gives "3 × " and the plan's name; a
// quantity of 1, or none, gives the name alone.
std::vector<std::string> subscription_items(const json::value& subscription) {
    std::vector<std::string> texts;
    const json::value* items = member(subscription, "items");
    if (!items || !items->is_array()) return texts;
    for (const auto& item : items->get_array()) {
        const std::string name(i18n::tr_runtime(home::subscription_plan_name(text_at(item, "plan_id"))));
        const auto quantity = integer_at(item, "quantity");
        texts.push_back(quantity && *quantity >= 2 ? i18n::tr_args("{n} × {name}", {{"n", *quantity}, {"name", name}}) : name);
    }
    return texts;
}

// Joins the items with plus signs, so two plans A and B read "A + B". Without items it falls back
// to a general word.
std::string subscription_title(const json::value& subscription) {
    const auto items = subscription_items(subscription);
    if (items.empty()) return std::string(i18n::tr("Subscription"));
    std::string title = items.front();
    for (std::size_t i = 1; i < items.size(); ++i) title += " + " + items[i];
    return title;
}

// Accepts a bare code or a whole link. " host/abc-123/ " loses its blanks, then the closing slash,
// then everything up to the last remaining slash, which leaves "abc-123". The closing slashes must
// go before that cut, or it would leave nothing. The characters are not checked here;
// gift_code_valid does that.
std::optional<std::string> gift_code_from_text(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    if (const auto slash = text.rfind('/'); slash != std::string_view::npos) text.remove_prefix(slash + 1);
    // Reached with blank text or with slashes alone.
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

// ASCII letters, digits and hyphens only, compared by range so that the locale plays no part. Both
// gift requests pass this test before the code goes into a path.
bool gift_code_valid(std::string_view code) {
    return !code.empty() && std::ranges::all_of(code, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// `now` is in seconds since the Unix epoch and is passed in, so the result depends only on the
// arguments and the language.
GiftCard gift_card(const json::value& answer, std::int64_t now) {
    GiftCard gift;
    gift.name = nested_name(answer, "subscription_plan");
    if (gift.name.empty()) {
        const json::value* listing = member(answer, "store_listing");
        if (listing) gift.name = nested_name(*listing, "sku");
    }
    if (gift.name.empty()) gift.name = std::string(i18n::tr("A gift"));
    const json::value* redeemed = member(answer, "redeemed");
    const auto max_uses = integer_at(answer, "max_uses");
    const auto uses = integer_at(answer, "uses");
    // Used up when the answer says so, or when the uses have reached the limit: 1 of 1 is used up,
    // but a limit of 0 or none at all counts as unlimited, so 5 uses of 0 is not.
    gift.used_up = (redeemed && redeemed->is_bool() && redeemed->get_bool()) ||
                   (max_uses && *max_uses != 0 && uses && *uses >= *max_uses);
    // A missing or unreadable date leaves the flag as it was, and a gift expiring exactly now
    // hasn't expired yet.
    if (const auto expires = i18n::parse_rfc3339(text_at(answer, "expires_at")))
        gift.expired = expires->time_since_epoch().count() < now;
    if (const json::value* user = member(answer, "user")) {
        // The global name is preferred when it is a string; when it is null or absent, the
        // username is used. With neither, no sender is set and the card leaves the line out.
        const json::value* global = member(*user, "global_name");
        const std::string name = global && global->is_string() ? std::string(global->get_string()) : text_at(*user, "username");
        const bool any = (global && global->is_string()) || member(*user, "username");
        if (any) gift.sender = i18n::tr_args("From {u}", {{"u", name}});
    }
    gift.code = text_at(answer, "code");
    return gift;
}

void billing_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, marked("Payment Methods"));
    unavailable_action(host, theme,
                       marked("Your cards and other payment methods, your gift card balance and where to add a new one."),
                       marked("Manage Payment Methods on {host}"));
    ui::settings::section_heading(theme, 1, marked("Transaction History"));
    const auto payments = keyed_list(host, theme, kPaymentsKey, "/users/@me/billing/payments?limit=30");
    if (!payments) return;
    if (payments->empty()) return note(theme, marked("You have no past payments."));
    for (const auto& payment : *payments) payment_row(theme, payment);
}

void subscriptions_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, marked("Subscriptions"));
    const auto subscriptions = keyed_list(host, theme, kSubscriptionsKey,
                                          "/users/@me/billing/subscriptions?sync_level=1&with_gift_subscription=true");
    // Unlike billing_page, this page doesn't return early, so the button for managing
    // subscriptions is drawn even while the list loads or after it failed.
    if (subscriptions && subscriptions->empty()) note(theme, marked("You have no subscriptions."));
    if (subscriptions)
        for (const auto& subscription : *subscriptions) {
            const StatusWord status = subscription_status(subscription);
            const std::string end = ui::settings::format_date(text_at(subscription, "current_period_end"));
            const std::string since = ui::settings::format_date(text_at(subscription, "created_at"));
            // Kept as an optional for the date line: comparing an empty optional with 3 is simply
            // false, so a missing status moves on to the "Renews on" test.
            const auto code = integer_at(subscription, "status");
            card(theme, [&](float width) {
                title_with_word(theme, subscription_title(subscription), status.word, tone_colour(theme, status.tone), width);
                // Status 3 is cancelled but still running, so its period's end is an ending; for
                // an active one the same date is the renewal. The remaining statuses show neither
                // line.
                if (!end.empty() && code == 3)
                    ui::label(i18n::tr_args("Ends on {end}", {{"end", end}}), ui::default_font(14), theme.text_normal);
                else if (!end.empty() && (!code || *code < 0 || *code == 1))
                    ui::label(i18n::tr_args("Renews on {end}", {{"end", end}}), ui::default_font(14), theme.text_normal);
                if (!since.empty())
                    ui::label(i18n::tr_args("Subscribed since {since}", {{"since", since}}), ui::default_font(13),
                              theme.text_muted);
            });
        }
    unavailable_action(host, theme, marked("Changing or cancelling a plan happens on Discord."),
                       marked("Manage Subscriptions on {host}"));
}

// The server a boost slot is used on, from an id given as a number or as a decimal string. Nothing
// comes back for an unused slot, a negative number or text that isn't wholly a number.
std::optional<discord::model::Id> boost_slot_guild(const json::value& slot) {
    const json::value* subscription = member(slot, "premium_guild_subscription");
    const json::value* guild = subscription ? member(*subscription, "guild_id") : nullptr;
    if (!guild) return std::nullopt;
    if (guild->is_uint64()) return discord::model::Id(guild->get_uint64());
    if (guild->is_int64()) {
        if (guild->get_int64() < 0) return std::nullopt;
        return discord::model::Id(static_cast<std::uint64_t>(guild->get_int64()));
    }
    if (!guild->is_string()) return std::nullopt;
    std::string_view digits = guild->get_string();
    // std::from_chars doesn't accept a leading plus, so one is removed first; a plus on its own
    // then counts as empty.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Parsing stops at the first character that isn't a digit, so the end is compared too: "12a"
    // is refused instead of being read as 12. A number too large for 64 bits sets the error.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return discord::model::Id(id);
}

// The title tells three cases apart: no server id, an id found among the store's servers, and an
// id that isn't there.
BoostSlotCard boost_slot_card(const json::value& slot, const Store& store, std::int64_t now) {
    BoostSlotCard card;
    const auto guild = boost_slot_guild(slot);
    if (!guild) card.title = std::string(i18n::tr("Unused Boost"));
    else if (const auto found = store.guilds.find(*guild); found != store.guilds.end()) card.title = found->second.name;
    else card.title = std::string(i18n::tr("A server you're no longer in"));
    const std::string until = text_at(slot, "cooldown_ends_at");
    const auto cooldown = i18n::parse_rfc3339(until);
    // An empty or past date means no cooldown. Only then does it matter whether the slot is in
    // use, which decides between "can be moved" and "ready to use".
    if (cooldown && cooldown->time_since_epoch().count() > now)
        card.status = i18n::tr_args("On cooldown until {date}", {{"date", ui::settings::format_date(until)}});
    else
        card.status = std::string(guild ? i18n::tr("Can be moved to another server") : i18n::tr("Ready to use"));
    const json::value* cancelled = member(slot, "canceled");
    // Added to the status instead of replacing it, as in "Ready to use · Cancelled".
    if (cancelled && cancelled->is_bool() && cancelled->get_bool()) card.status += " · " + std::string(i18n::tr("Cancelled"));
    return card;
}

void boosts_page(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 0, marked("Server Boosts"));
    note(theme, marked("Boosting a server unlocks perks for everyone in that server."));
    ImGui::Dummy({1, 4});
    // Only the list and its count depend on the answer; the button and the perks below are drawn
    // in any case.
    if (const auto slots = keyed_list(host, theme, "us:boost-slots", "/users/@me/guilds/premium/subscription-slots")) {
        ui::settings::heading(theme, i18n::tr_args("Your Boosts — {n}", {{"n", slots->size()}}));
        // Read once before the loop, so all the cards of a frame are judged against the same
        // moment.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(util::wall_clock::now().time_since_epoch());
        for (const auto& slot : *slots) {
            const BoostSlotCard shown = boost_slot_card(slot, host.store(), now.count());
            card(theme, [&](float) {
                ui::label(shown.title, ui::family_font("medium", 16), theme.header_primary);
                ui::label(shown.status, ui::default_font(13), theme.text_muted);
            });
        }
        if (slots->empty()) note(theme, marked("You have no Boosts."));
    }
    unavailable_action(host, theme, marked("Buying, moving and cancelling Boosts happens on Discord (mind the 7-day cooldown)."),
                       marked("Manage Boosts on {host}"));
    ui::settings::heading(theme, marked("Perks"));
    server_settings::boost_level_grid(theme);
}

// The order of the calls matches the section numbers 0, 1 and 2 that the three pass to their
// headings.
void gift_inventory_page(Host& host, const style::Theme& theme) {
    gift_code_section(host, theme);
    gifting_badge(theme);
    purchased_gifts(host, theme);
}

}  // namespace kestrava::settings
