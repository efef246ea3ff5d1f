#pragma once
// AnonymiseFileNames: the files of an outgoing message get new names; the
// extension and a spoiler marker stay.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "solvane/src/plugin.hpp"

namespace solvane::plugins::anonymise_file_names {

// The letters random names are drawn from.
inline constexpr std::string_view ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A file's new name: "SPOILER_" when the old one began with it, then `base`,
// then the old name's extension (from its last dot, unless that dot begins
// the name).
std::string renamed(std::string_view old_name, std::string_view base);

// A random name length setting made whole and held to 1..64.
std::size_t name_length(double value);

// `length` characters of the alphabet, each chosen by a hash of the upload's
// number and the character's position under keys drawn fresh for this name.
std::string random_base(std::size_t length, std::uint64_t upload);

// The "consistent" setting when it holds more than white space, else "image".
std::string consistent_base(std::string_view setting);

class AnonymiseFileNames final : public Plugin {
public:
    PluginInfo info() const override;
    settings::Schema settings() const override;
    bool before_send(const Context& context, discord::model::MessageSend& message) override;
};

}  // namespace solvane::plugins::anonymise_file_names
