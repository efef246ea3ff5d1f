#pragma once
// Downloading a CSS theme from a link with its @import files: https only,
// through a plain client that carries no token and no client identity.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "backend/command.hpp"
#include "backend/event.hpp"
#include "backend/event_sink.hpp"
#include "i18n/i18n.hpp"
#include "discord/http/transport.hpp"

namespace kestrava::backend {

inline constexpr std::uint64_t kThemeFileLimit = 2u * 1024 * 1024;
inline constexpr std::size_t kThemeImportLimit = 12;
inline constexpr unsigned kThemeImportDepth = 3;
inline constexpr std::string_view kHttpsOnlyText = i18n::marked("only https:// links are loaded");

// The client theme files are fetched with: the program's user agent, a
// 60-second time-out, redirects followed to https addresses only.
std::shared_ptr<const discord::http::ClientConfig> theme_client();

// The link to download: trimmed; a GitHub file page becomes its raw address.
std::string normalize_theme_link(std::string_view link);

// The file's text (invalid UTF-8 replaced), or why it couldn't be had.
boost::asio::awaitable<Outcome<std::string>> fetch_theme_file(std::shared_ptr<const discord::http::ClientConfig> client,
                                                              std::string url);

// The main file and its imports, breadth first, joined as one sheet: the
// most recently fetched import first, the main file last.
boost::asio::awaitable<void> fetch_theme_task(std::shared_ptr<const discord::http::ClientConfig> client,
                                              EventSink sink, Command::FetchTheme command);

}  // namespace kestrava::backend
