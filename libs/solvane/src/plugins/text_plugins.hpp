#pragma once
// The plugins that change the text and files of outgoing messages.

#include <memory>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins {

std::unique_ptr<Plugin> make_text_replace();
std::unique_ptr<Plugin> make_unindent();
std::unique_ptr<Plugin> make_clear_urls();
std::unique_ptr<Plugin> make_send_timestamps();
std::unique_ptr<Plugin> make_anonymise_file_names();

}  // namespace solvane::plugins
