#pragma once
// The module's functions, one file per library; module_entry.cpp puts them in the table.

#include "voice/media_libs/media_libs.hpp"

namespace voice::media_libs {

std::shared_ptr<audio::DeviceLayer> pulse_layer();
std::unique_ptr<AudioStage> echo_canceller();
std::unique_ptr<AudioStage> noise_suppressor();
std::unique_ptr<SoundRecording> record_system_sound(SoundStreams& streams, std::chrono::microseconds start_limit);

}  // namespace voice::media_libs
