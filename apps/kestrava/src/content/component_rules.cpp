/*
 * Works out the states, colours and sizes for a bot message's components from their data and the
 * room available, without drawing or keeping state of its own. The drawing code in
 * component_view.cpp gets a Busy from busy_state, passes it on to button_inactive, and hands the
 * resulting opacity to button_look. Several numbers here are repeated where the parts are painted,
 * so the two places have to change together.
 */
#include "content/component_rules.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "i18n/i18n.hpp"
#include "ui/colors.hpp"

namespace kestrava::content {
namespace {

// select_popup draws its rows with these same two heights. If only one side changes, the list no
// longer fits its rows.
constexpr float kOptionRow = 40;
constexpr float kOptionRowWithDescription = 56;
constexpr float kPopupGap = 8;
constexpr float kSectionWidth = 560;
constexpr float kMinSectionText = 120;
constexpr float kGalleryWidth = 520;
constexpr float kSinglePictureHeight = 350;

Color32 grey(std::uint8_t level) { return Color32{level, level, level, 255}; }

}  // namespace

bool is_select(std::uint8_t type) {
    using namespace component_type;
    return type == string_select || type == user_select || type == role_select || type == mentionable_select ||
           type == channel_select;
}

// A waiting press holds up its own message alone; components of other messages stay free.
// Components of one message that share a custom_id all count as loading.
Busy busy_state(const std::optional<PendingInteraction>& pending, Id message_id, std::string_view custom_id) {
    if (!pending || pending->message_id != message_id) return Busy::free;
    return pending->custom_id == custom_id ? Busy::loading : Busy::blocked;
}

// A missing style counts as 2, so such a button is held back like any other. `disabled` applies to
// link buttons too.
bool button_inactive(const discord::model::Component& button, Busy busy) {
    return button.disabled || (busy != Busy::free && button.style.value_or(2) != kLinkStyle);
}

ButtonLook button_look(std::uint8_t style, bool hovered, float opacity, Color32 plain_text) {
    ButtonLook look;
    switch (style) {
        case 1:
            look = {hovered ? Color32{169, 69, 25, 255} : Color32{196, 81, 31, 255}, {20, 20, 20, 20}, grey(255)};
            break;
        case 3:
            look = {hovered ? Color32{1, 112, 49, 255} : Color32{0, 134, 58, 255}, {20, 20, 20, 20}, grey(255)};
            break;
        case 4:
            look = {hovered ? Color32{180, 34, 44, 255} : Color32{210, 45, 57, 255}, {20, 20, 20, 20}, grey(255)};
            break;
        default:
            look = {hovered ? Color32{32, 30, 29, 51} : Color32{19, 18, 17, 31}, {6, 6, 6, 10}, plain_text};
            break;
    }
    return {ui::dimmed(look.fill, opacity), ui::dimmed(look.border, opacity), ui::dimmed(look.text, opacity)};
}

// The 19 is the emoji's picture and the 23 adds a gap before the label. A 50 wide label with an
// emoji gives 24 + 50 + 23 = 97; an emoji alone gives 43, raised to 44.
float button_width(float label_width, bool has_label, bool has_emoji, std::uint8_t style) {
    float content = has_label ? label_width : 0;
    if (has_emoji) content += has_label ? 23 : 19;
    if (style == kLinkStyle) content += 20;
    return std::max(std::ceil(24 + content), has_label ? 60.0f : 44.0f);
}

// `option` points into `select`, so the result must not outlive the component.
SelectText select_text(const discord::model::Component& select) {
    for (const auto& option : select.options) {
        if (option.default_) return {option.label, false, &option};
    }
    if (select.placeholder) return {*select.placeholder, true, nullptr};
    return {std::string(i18n::tr("Make a selection")), true, nullptr};
}

float select_popup_height(const discord::model::Component& select) {
    if (select.options.empty()) return 42;
    float rows = 0;
    for (const auto& option : select.options) rows += option.description ? kOptionRowWithDescription : kOptionRow;
    // The 2 covers the popup's padding of 1 at top and bottom. Three described rows give 3 × 56 +
    // 2 = 170; eight plain ones would give 322 and are capped at 282, the rest being scrolled.
    return std::min(std::max(rows, kOptionRow) + 2, kSelectPopupMaxHeight);
}

// With a box from 500 to 540, a popup of 170 and a screen bottom of 700, the list would end at
// 718, past 692, so it opens above at 500 - 8 - 170 = 322.
float select_popup_top(const Rect& box, float popup_height, float screen_bottom) {
    const float below = box.max.y + kPopupGap;
    if (below + popup_height > screen_bottom - kPopupGap) return box.min.y - kPopupGap - popup_height;
    return below;
}

float section_text_width(float available, const discord::model::Component* accessory) {
    const float width = std::min(available, kSectionWidth);
    float reserve = 0;
    if (accessory && accessory->type == component_type::button) reserve = 140;
    // The thumbnail's 85 and the gap of 16 that section_component leaves before it.
    if (accessory && accessory->type == component_type::thumbnail) reserve = 101;
    return std::max(width - reserve, kMinSectionText);
}

float separator_gap(std::optional<std::uint8_t> spacing) { return spacing == 2 ? 16 : 8; }

Size single_gallery_size(const discord::model::UnfurledMedia& media, float available) {
    const float width = std::min(available, kGalleryWidth);
    const float natural_width = media.width ? static_cast<float>(*media.width) : kGalleryWidth;
    const float natural_height = media.height ? static_cast<float>(*media.height) : 300;
    const float by_width = width / natural_width;
    const float by_height = kSinglePictureHeight / natural_height;
    // The tighter limit decides, and the cap of 1 keeps small pictures from being enlarged. A 1040
    // × 1400 picture with 600 available scales by min(0.5, 0.25) to 260 × 350.
    const float scale = std::min(std::isnan(by_height) ? by_width : std::min(by_width, by_height), 1.0f);
    return {std::max(natural_width * scale, 1.0f), std::max(natural_height * scale, 1.0f)};
}

std::string component_file_name(std::string_view url) {
    const auto slash = url.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == url.size()) return "file";
    return std::string(url.substr(slash + 1));
}

Dot loading_dot(double t, int i) {
    // Each dot runs 0.14 of the 1.4 second cycle behind the one before it. It swells along half a
    // sine for the first 0.6 of the cycle, peaking at radius 3.3 and full fade when p is 0.3, then
    // rests at 2.5 and 0.35.
    const double phase = t / 1.4 - 0.14 * i;
    const double p = phase - std::floor(phase);
    const double s = p < 0.6 ? std::sin(std::numbers::pi * p / 0.6) : 0.0;
    return {static_cast<float>(2.5 + 0.8 * s), static_cast<float>(0.35 + 0.65 * s)};
}

}  // namespace kestrava::content
