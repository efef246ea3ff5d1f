#pragma once
// Finding texts that reach the screen in English while another language is
// chosen: the keys tr, tr_runtime and tr_args show as themselves.

#include <string_view>

namespace kestrava::i18n {

// Told of each key shown untranslated (it has no entry in the chosen
// language); none by default. Called on the thread that asked.
using UntranslatedObserver = void (*)(std::string_view key);
void set_untranslated_observer(UntranslatedObserver observer);

}  // namespace kestrava::i18n
