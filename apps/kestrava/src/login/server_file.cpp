/*
 * Keeps the address of one server in a small text file under the data directory. Reading falls
 * back to the default base when the directory, the file or usable text is missing, and writing
 * does nothing without a directory.
 */
#include "login/server_file.hpp"

#include "discord/http/server_base.hpp"
#include "util/file_io.hpp"
#include "util/log.hpp"
#include "util/utf8.hpp"

namespace kestrava::login {

namespace fs = std::filesystem;

std::optional<fs::path> server_file_path(const std::optional<fs::path>& data_dir) {
    if (!data_dir) return std::nullopt;
    return *data_dir / "server";
}

std::string saved_server_address(const std::optional<fs::path>& data_dir) {
    const auto path = server_file_path(data_dir);
    if (!path) return std::string(discord::server::kDefaultBase);
    const auto text = util::read_file(*path);
    if (!text || !util::utf8_valid(*text)) return std::string(discord::server::kDefaultBase);
    // A file of nothing but white space trims to empty and gives the default as well.
    const auto trimmed = util::trim_white_space(*text);
    if (trimmed.empty()) return std::string(discord::server::kDefaultBase);
    return std::string(trimmed);
}

void save_server_address(const std::optional<fs::path>& data_dir, std::string_view address) {
    const auto path = server_file_path(data_dir);
    if (!path) return;
    // An error here is dropped because the write below reports the failure if the directory is not
    // there.
    std::error_code ignored;
    fs::create_directories(path->parent_path(), ignored);
    // A crash mid-write must not leave a torn address for the next start.
    if (auto written = util::write_file_atomically(*path, discord::server::normalize(address)); !written)
        util::log::logger("kestrava::ui::login")
            ->warn("login: couldn't save the server address: {}", written.error().message());
}

}  // namespace kestrava::login
