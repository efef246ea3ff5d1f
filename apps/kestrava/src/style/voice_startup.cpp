#include "style/voice_startup.hpp"

namespace kestrava::style {

StartupVoiceState load_and_apply_voice_prefs(const ApplyVoicePrefs& apply,
                                             const std::optional<std::filesystem::path>& file) {
    StartupVoiceState state{VoicePrefs::load(file)};
    if (apply) apply(state.prefs);
    return state;
}

}  // namespace kestrava::style
