#include "ffmpeg/ffmpeg_module.hpp"

namespace kestrava::ffmpeg_module {

constinit const util::loadable_module::Seam<Api> seam{
    .file_name = kFileName, .entry_name = kEntryName, .version = kApiVersion, .what = "FFmpeg module",
    .build_path = KESTRAVA_FFMPEG_MODULE_BUILD_PATH, .log_target = "kestrava::ffmpeg",
    .what_fails = "audio decoding and hardware encoding"};

}  // namespace kestrava::ffmpeg_module
