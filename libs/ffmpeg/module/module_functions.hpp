/*
 * Declares the module's four openers; each gives the caller sole ownership of what it opens, and
 * where the audio and video ones return an error text, the encoder's returns a null pointer
 * without a reason.
 */
#pragma once
// The module's functions, one file per concern; module_entry.cpp puts them in the table.

#include "ffmpeg/ffmpeg_module.hpp"

namespace kestrava::ffmpeg_module {

std::expected<std::unique_ptr<AudioDecoder>, std::string> open_audio(std::string_view bytes, const std::string& hint,
                                                                     bool seekable);
std::unique_ptr<VaapiEncoder> open_vaapi_encoder(const VaapiConfig& config);
std::expected<std::unique_ptr<VideoDecoder>, std::string> open_video(const std::string& source,
                                                                     const VideoOptions& options);
// The bytes are not copied and must outlive the decoder.
std::expected<std::unique_ptr<VideoDecoder>, std::string> open_video_bytes(std::string_view bytes,
                                                                           const VideoOptions& options);

}  // namespace kestrava::ffmpeg_module
