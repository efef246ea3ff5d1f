#include "style/theme_font.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "i18n/i18n.hpp"
#include "util/log.hpp"
#include "util/named_thread.hpp"

namespace kestrava::style {
namespace {

auto& theme_font_log() { return *util::log::logger("kestrava::style"); }

std::optional<std::string> status_line(std::string_view label, const std::vector<std::string>& names,
                                       const system_fonts::Resolution& result) {
    const i18n::Arg shown_label{"label", i18n::tr_runtime(label)};
    if (const auto* found = std::get_if<system_fonts::Family>(&result))
        return i18n::tr_args("{label}: {name}", {shown_label, {"name", found->name}});
    if (std::holds_alternative<system_fonts::Builtin>(result)) {
        if (names.empty()) return std::nullopt;
        return i18n::tr_args("{label}: Kestrava's", {shown_label});
    }
    if (names.size() == 1)
        return i18n::tr_args("{label}: {name} isn't installed on this PC, so Kestrava's is used",
                             {shown_label, {"name", names[0]}});
    return i18n::tr_args("{label}: none of {names} is installed on this PC, so Kestrava's is used",
                         {shown_label, {"names", fmt::format("{}", fmt::join(names, ", "))}});
}

std::optional<system_fonts::Family> found_family(system_fonts::Resolution result) {
    if (auto* found = std::get_if<system_fonts::Family>(&result)) return std::move(*found);
    return std::nullopt;
}

}  // namespace

ThemeFontRunner ThemeFontRunner::threads() {
    return {[](std::function<void()> body) {
                auto thread = util::start_named_thread("theme-font", std::move(body));
                if (!thread) {
                    theme_font_log().warn("theme: couldn't look for the theme's font: {}", thread.error().message());
                    return false;
                }
                thread->detach();
                return true;
            },
            [](const ThemeFontRequest& request) {
                auto index = system_fonts::font_dirs();
                auto text = system_fonts::resolve_family(index, request.text_names, system_fonts::Kind::text);
                auto code = system_fonts::resolve_family(index, request.code_names, system_fonts::Kind::code);
                return std::pair{std::move(text), std::move(code)};
            }};
}

void theme_font(std::shared_ptr<FontTarget> target, FontState& state, std::vector<std::string> text_names,
                std::vector<std::string> code_names, const ThemeFontRunner& runner) {
    ThemeFontRequest request;
    {
        std::lock_guard lock(state.mutex);
        if (text_names == state.text_names && code_names == state.code_names) return;
        state.text_names = text_names;
        state.code_names = code_names;
        ++state.generation;
        request.had_family = state.text_family.has_value() || state.code_family.has_value();
        state.text_family.reset();
        state.code_family.reset();
        state.status.reset();
        if (text_names.empty() && code_names.empty()) {
            if (request.had_family) install_fonts(*target, state);
            return;
        }
        state.status = i18n::tr_args("Looking for {name}…", {{"name", text_names.empty() ? code_names.front() : text_names.front()}});
        request.generation = state.generation;
    }
    request.text_names = std::move(text_names);
    request.code_names = std::move(code_names);
    request.target = std::move(target);
    runner.start([request = std::move(request), &state, runner] { theme_font_worker(request, state, runner); });
}

void theme_font(std::shared_ptr<FontTarget> target, std::vector<std::string> text_names,
                std::vector<std::string> code_names) {
    static const ThemeFontRunner runner = ThemeFontRunner::threads();
    theme_font(std::move(target), font_state(), std::move(text_names), std::move(code_names), runner);
}

void theme_font_worker(const ThemeFontRequest& request, FontState& state, const ThemeFontRunner& runner) {
    const auto started = std::chrono::steady_clock::now();
    auto [text, code] = runner.resolve(request);
    std::lock_guard lock(state.mutex);
    if (state.generation != request.generation) return;
    std::vector<std::string> lines;
    if (auto line = status_line(i18n::marked("Font"), request.text_names, text)) lines.push_back(std::move(*line));
    if (auto line = status_line(i18n::marked("Code font"), request.code_names, code)) lines.push_back(std::move(*line));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    theme_font_log().info("theme: {} ({} ms)", fmt::join(lines, "; "), ms.count());
    state.status = fmt::format("{}", fmt::join(lines, "\n"));
    state.text_family = found_family(std::move(text));
    state.code_family = found_family(std::move(code));
    if (state.text_family || state.code_family || request.had_family) install_fonts(*request.target, state);
    if (request.target->request_repaint) request.target->request_repaint();
}

std::optional<std::string> theme_font_status(FontState& state) {
    std::lock_guard lock(state.mutex);
    return state.status;
}

std::optional<std::string> theme_font_status() { return theme_font_status(font_state()); }

std::optional<std::string> theme_font_name(FontState& state) {
    std::lock_guard lock(state.mutex);
    if (state.text_names.empty()) return std::nullopt;
    return state.text_names.front();
}

std::optional<std::string> theme_font_name() { return theme_font_name(font_state()); }

}  // namespace kestrava::style
