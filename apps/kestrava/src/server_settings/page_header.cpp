#include "server_settings/page_header.hpp"

#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "i18n/upper_case.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

void page_header(const style::Theme& theme, std::string_view title, std::string_view description) {
    ImGui::Dummy({0, 40});
    ImGui::BeginGroup();
    ui::label(i18n::upper_case(i18n::tr_runtime(title)), ui::family_font("bold", 16), theme.header_secondary);
    ImGui::Dummy({0, 6});
    ui::wrapped(std::string(i18n::tr_runtime(description)), ui::default_font(14), theme.text_muted);
    ImGui::EndGroup();
}

}  // namespace kestrava::server_settings
