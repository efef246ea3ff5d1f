#pragma once
// The translation hook of the widgets: interface texts are English keys passed
// through it when drawn. The localisation module installs the catalogue
// lookup; until then texts show as written.

#include <functional>
#include <string>
#include <string_view>

namespace kestrava::ui {

using Translator = std::function<std::string(std::string_view english)>;

void set_translator(Translator translator);
std::string tr(std::string_view english);

}  // namespace kestrava::ui
