#pragma once
// Typed emoticons such as ":)" become their emoji when a message is sent
// (the account's "convert_emoticons").

#include <string>
#include <string_view>

namespace kestrava::chat {

// The text with every emoticon that stands as a word of its own (between
// spaces or the text's ends) replaced by its emoji; code spans and blocks,
// addresses and words that merely hold one ("a:)b") stay as typed.
std::string convert_emoticons(std::string_view text);

}  // namespace kestrava::chat
