#pragma once
// The entries of the search box's suggestion pop-up and their builders: the
// filters, people for from: and mentions:, channels for in:, dates and the
// fixed value lists; and the pop-up that draws them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <date/date.h>
#include <imgui/imgui.h>

#include "discord/model/user.hpp"
#include "pages/search_entries.hpp"
#include "pages/search_syntax.hpp"

namespace kestrava::style {
struct Theme;
}

namespace kestrava::search {

// The filter entry of a kind (kMoreFilters: "More filters").
FilterEntry filter_entry(std::uint8_t kind);

struct UserCandidate {
    discord::model::User user{};
    std::optional<std::string> nickname{};  // in the current server
};

// 0 when one of the candidate's names (username, global name, nickname),
// lower-cased, starts with the lower-case text; 1 when one contains it.
std::optional<std::uint8_t> user_match(const UserCandidate& candidate, std::string_view lower_text);
// The matches, prefix matches first (each group in candidate order), at most 10.
std::vector<SearchSuggestion> user_suggestions(std::span<const UserCandidate> candidates, std::string_view lower_text);
// Named channels whose lower-cased name contains the text, at most 10.
std::vector<SearchSuggestion> channel_suggestions(std::span<const std::optional<std::string>> names,
                                                  std::string_view lower_text);
// Today's and yesterday's dates ("%Y-%m-%d") that start with the text.
std::vector<SearchSuggestion> date_suggestions(date::local_days today, std::string_view text);
std::vector<SearchSuggestion> value_suggestions(std::span<const std::string_view> values, std::string_view text);
std::vector<SearchSuggestion> has_suggestions(std::string_view text);

struct PopupReport {
    std::optional<std::size_t> hovered{};
    std::optional<std::size_t> clicked{};
    ImVec4 rect{};
};

// The pop-up with its top-left corner at `at`, above the panels.
PopupReport search_suggestions_popup(ImVec2 at, const style::Theme& theme, std::span<const SearchSuggestion> entries,
                                     std::optional<std::size_t> selected);

}  // namespace kestrava::search
