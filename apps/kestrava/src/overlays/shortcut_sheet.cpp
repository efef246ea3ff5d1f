/*
 * Holds the shortcut table, filters it for this platform, turns keys into text and works out
 * column widths. Titles and labels stay English keys here and are translated by the code that lays
 * them out. shown_shortcut_groups copies the matching rows out of the one static table, so callers
 * may change what they get.
 */
#include "overlays/shortcut_sheet.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"

namespace kestrava::overlays {

namespace {

using ui::KeyPart;
using ui::KeyPiece;
using Combo = std::vector<KeyPiece>;

// A named key carries no text; the label functions read the text just for KeyPart::other.
KeyPiece k(KeyPart part) { return {part, {}}; }
KeyPiece k(std::string_view text) { return {KeyPart::other, std::string(text)}; }
Combo ctrl(std::string_view key) { return {k(KeyPart::control), k(key)}; }
Combo ctrl_shift(std::string_view key) { return {k(KeyPart::control), k(KeyPart::shift), k(key)}; }

// Ctrl is this platform's command key, and its history keys are Ctrl+[ and Ctrl+].
constexpr bool kCommandKeys = true;

constexpr float kColumn = 180;
constexpr float kGap = 24;

}  // namespace

const std::vector<ShortcutGroup>& shortcut_table() {
    // Built on the first call and kept, so the returned reference stays valid. In a row the outer
    // list holds alternative combinations and each inner list the keys pressed together: page
    // history has Alt+Left and Alt+Right as two combinations.
    static const std::vector<ShortcutGroup> table = {
        {i18n::marked("Messages"),
         {{i18n::marked("Edit your last message (empty box)"), {{k(KeyPart::up)}}},
          {i18n::marked("Save an edit"), {{k(KeyPart::enter)}}},
          {i18n::marked("Cancel an edit"), {{k(KeyPart::escape)}}},
          {i18n::marked("Select messages (MessageSelect plugin)"), {{k(KeyPart::control), k(KeyPart::shift), k(KeyPart::click)}}},
          {i18n::marked("Copy the selected messages"), {ctrl("C")}}}},
        {i18n::marked("Navigation"),
         {{i18n::marked("Navigate forward and backward in page history"),
           {{k(KeyPart::option), k(KeyPart::left)}, {k(KeyPart::option), k(KeyPart::right)}},
           RowPlatform::others},
          {i18n::marked("Navigate forward and backward in page history"), {ctrl("["), ctrl("]")}, RowPlatform::command_keys},
          {i18n::marked("Toggle QuickSwitcher"), {ctrl("K")}}}},
        {i18n::marked("Voice and Video"), {{i18n::marked("Toggle mute"), {ctrl_shift("M")}}, {i18n::marked("Toggle deafen"), {ctrl_shift("D")}}}},
        {i18n::marked("Chat"),
         {{i18n::marked("Send message"), {{k(KeyPart::enter)}}},
          {i18n::marked("New line"), {{k(KeyPart::shift), k(KeyPart::enter)}}},
          {i18n::marked("Mark channel as read or cancel a reply"), {{k(KeyPart::escape)}}},
          {i18n::marked("Pick from a mention, emoji or command list"), {{k(KeyPart::tab)}}},
          {i18n::marked("Move in a mention, emoji or command list"), {{k(KeyPart::up)}, {k(KeyPart::down)}}}}},
        {i18n::marked("Miscellaneous"),
         {{i18n::marked("Search"), {ctrl("F")}},
          {i18n::marked("Open User Settings"), {ctrl(",")}},
          {i18n::marked("Zoom in or out"), {ctrl("+"), ctrl("-")}},
          {i18n::marked("Reset zoom"), {ctrl("0")}},
          {i18n::marked("Reload Kestrava"), {ctrl("R")}},
          {i18n::marked("Close a window or menu"), {{k(KeyPart::escape)}}},
          {i18n::marked("Close the window"), {ctrl("W")}, RowPlatform::command_keys}}},
    };
    return table;
}

std::vector<ShortcutGroup> shown_shortcut_groups() {
    std::vector<ShortcutGroup> shown;
    for (const ShortcutGroup& group : shortcut_table()) {
        ShortcutGroup kept{group.title, {}};
        // The second test compares two booleans: with kCommandKeys true it lets command_keys rows
        // through and stops the others rows, and with false the reverse. Of the two page history
        // rows, one is therefore shown.
        for (const ShortcutRow& row : group.rows)
            if (row.platform == RowPlatform::any || (row.platform == RowPlatform::command_keys) == kCommandKeys)
                kept.rows.push_back(row);
        if (!kept.rows.empty()) shown.push_back(std::move(kept));
    }
    return shown;
}

std::string sheet_cap_label(const KeyPiece& key) {
    // With no default case, a compiler can warn when a new KeyPart is missing here. The return
    // after the switch serves values outside the enumeration.
    switch (key.part) {
        case KeyPart::control: return "Ctrl";
        case KeyPart::option: return "Alt";
        case KeyPart::shift: return "Shift";
        case KeyPart::enter: return "\u23CE";
        case KeyPart::escape: return "ESC";
        case KeyPart::tab: return "TAB";
        case KeyPart::up: return "\u25B2";
        case KeyPart::down: return "\u25BC";
        case KeyPart::left: return "\u25C0";
        case KeyPart::right: return "\u25B6";
        case KeyPart::click: return std::string(i18n::tr("CLICK"));
        case KeyPart::other: return key.text;
    }
    return key.text;
}

std::string combo_text(const std::vector<KeyPiece>& keys, bool glyphs) {
    const auto name = [glyphs](const KeyPiece& key) -> std::string {
        switch (key.part) {
            case KeyPart::control: return glyphs ? "\u2318" : "Ctrl";
            case KeyPart::option: return glyphs ? "\u2325" : "Alt";
            case KeyPart::shift: return glyphs ? "\u21E7" : "Shift";
            case KeyPart::enter: return glyphs ? "\u23CE" : "Enter";
            case KeyPart::escape: return "Esc";
            case KeyPart::tab: return "Tab";
            case KeyPart::up: return glyphs ? "\u25B2" : "\u2191";
            case KeyPart::down: return glyphs ? "\u25BC" : "\u2193";
            case KeyPart::left: return glyphs ? "\u25C0" : "\u2190";
            case KeyPart::right: return glyphs ? "\u25B6" : "\u2192";
            case KeyPart::click: return std::string(i18n::tr("CLICK"));
            case KeyPart::other: return key.text;
        }
        return key.text;
    };
    std::string text;
    for (const KeyPiece& key : keys) {
        if (!glyphs && !text.empty()) text += '+';
        text += name(key);
    }
    return text;
}

int shortcut_columns(float inner_width) {
    // Columns of 180 with gaps of 24 need 204n - 24, hence the added gap: 792 gives 816 / 204 = 4
    // columns, 791 gives 3. A width below 180 still gives one.
    return std::max(1, static_cast<int>((inner_width + kGap) / (kColumn + kGap)));
}

std::vector<float> shortcut_column_widths(float inner_width, std::span<const float> natural_widths) {
    const std::size_t n = natural_widths.size();
    std::vector<float> widths(n, std::min(inner_width, kColumn));
    std::vector<float> targets(n);
    // A column asks for its natural width, at least 180. The inner max keeps the upper bound from
    // falling below the lower, which std::clamp does not allow.
    for (std::size_t i = 0; i < n; ++i)
        targets[i] = std::clamp(natural_widths[i], kColumn, std::max(kColumn, inner_width));
    // n - 1 on an unsigned zero would wrap to a huge number, hence the test.
    float spare = inner_width - kGap * static_cast<float>(n == 0 ? 0 : n - 1);
    for (const float w : widths) spare -= w;
    // Spare width is dealt in equal shares; a column that needs less than its share stops at its
    // target and leaves the rest for the next round. Each round either uses up the spare or
    // satisfies a column, so the loop ends. With 900 for four columns asking for 200, 400, 180 and
    // 180, the spare is 108: the first round gives 20 and 54, the second gives the last 34 to the
    // second column, ending at 200, 268, 180 and 180.
    while (spare > 0.01f) {
        std::size_t wanting = 0;
        for (std::size_t i = 0; i < n; ++i) wanting += targets[i] - widths[i] > 0.01f;
        if (wanting == 0) break;
        const float share = spare / static_cast<float>(wanting);
        for (std::size_t i = 0; i < n; ++i) {
            if (targets[i] - widths[i] <= 0.01f) continue;
            const float grow = std::min(share, targets[i] - widths[i]);
            widths[i] += grow;
            spare -= grow;
        }
    }
    return widths;
}

}  // namespace kestrava::overlays
