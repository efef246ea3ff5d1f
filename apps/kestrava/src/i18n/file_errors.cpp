/*
 * Maps missing files, refused access (two error codes, one text) and folders opened as files to
 * translated reasons, and passes other errors on in the system's words.
 */
#include "i18n/file_errors.hpp"

#include "i18n/i18n.hpp"

namespace kestrava::i18n {

std::string file_error_text(const std::error_code& error) {
    if (error == std::errc::no_such_file_or_directory) return std::string(tr("the file doesn't exist"));
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return std::string(tr("access was refused"));
    if (error == std::errc::is_a_directory) return std::string(tr("it's a folder, not a file"));
    return error.message();
}

}  // namespace kestrava::i18n
