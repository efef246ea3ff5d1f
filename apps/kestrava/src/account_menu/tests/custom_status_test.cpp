#include <gtest/gtest.h>

#include "account_menu/custom_status.hpp"

namespace kestrava::account_menu {
namespace {

CustomStatus status(std::string text, std::optional<std::string> name, std::optional<std::uint64_t> id,
                    std::optional<std::uint64_t> expires = {}) {
    return {.text = std::move(text),
            .emoji_name = std::move(name),
            .emoji_id = id ? std::optional(discord::model::Id(*id)) : std::nullopt,
            .expires_at_ms = expires};
}

TEST(CustomStatusSave, TrimsTheTextKeepsTheEmojiAndClearsWhenNothingIsLeft) {
    struct Case {
        const char* name;
        std::optional<CustomStatus> current;
        std::string edited;
        std::optional<CustomStatus> saved;
    };
    const std::vector<Case> cases = {
        {"custom emoji, blank text", status("away", "party", 42, 99), "   ", status("", "party", 42)},
        {"custom emoji, new text", status("away", "party", 42), " back ", status("back", "party", 42)},
        {"unicode emoji, blank text", status("away", "🎉", {}), "", status("", "🎉", {})},
        {"unicode emoji, unchanged", status("away", "🎉", {}), "away", status("away", "🎉", {})},
        {"no emoji, blank text", status("away", {}, {}), "  ", std::nullopt},
        {"no emoji, text", status("away", {}, {}, 5), "lunch", status("lunch", {}, {})},
        {"none, text", std::nullopt, " hi ", status("hi", {}, {})},
        {"none, blank", std::nullopt, "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(saved_custom_status(c.current, c.edited), c.saved) << c.name;
}

TEST(CustomStatusSave, AnOutsidePressClosesOnlyAnUnchangedText) {
    EXPECT_TRUE(outside_press_closes(status("away", {}, {}), "away"));
    EXPECT_FALSE(outside_press_closes(status("away", {}, {}), "away "));
    EXPECT_TRUE(outside_press_closes(std::nullopt, ""));
    EXPECT_FALSE(outside_press_closes(std::nullopt, "x"));
}

}  // namespace
}  // namespace kestrava::account_menu

namespace kestrava::account_menu {
namespace {

TEST(CustomStatusEditor, SaveAndClearSendEscapeClosesAndAnOutsidePressNeedsAnUnchangedText) {
    using Kind = EditorOutcome::Kind;
    const std::optional<CustomStatus> current =
        CustomStatus{.text = "away", .emoji_name = "party", .emoji_id = discord::model::Id(42), .expires_at_ms = {}};
    struct Case {
        const char* name;
        std::string edited;
        EditorReport report;
        Kind kind;
        std::optional<CustomStatus> status;
    };
    const std::vector<Case> cases = {
        {"nothing", "away!", {}, Kind::keep, {}},
        {"save keeps the emoji", " away ", {.save = true}, Kind::save,
         CustomStatus{.text = "away", .emoji_name = "party", .emoji_id = discord::model::Id(42), .expires_at_ms = {}}},
        {"clear", "away", {.clear = true}, Kind::save, std::nullopt},
        {"escape after typing", "away!", {.close = true}, Kind::close, {}},
        {"outside press after typing", "away!", {.pressed_outside = true}, Kind::keep, {}},
        {"outside press unchanged", "away", {.pressed_outside = true}, Kind::close, {}},
    };
    for (const auto& c : cases) {
        const auto outcome = settle_editor(current, c.edited, c.report);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.status, c.status) << c.name;
    }
}

}  // namespace
}  // namespace kestrava::account_menu
