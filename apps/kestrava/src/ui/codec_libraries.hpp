#pragma once
// The seam between the program and its codecs module: libjpeg, giflib and
// libwebp (with its demuxer) live in a shared module beside the program
// (kestrava-codecs.so), loaded when a picture is first decoded or a JPEG
// first written, so a start maps none of them.

#include <cstdio>  // before jpeglib.h, which uses FILE and size_t

#include <gif_lib.h>
#include <jpeglib.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "util/loadable_module.hpp"

namespace kestrava::codec_libraries {

inline constexpr std::uint32_t kApiVersion = 1;
inline constexpr const char* kEntryName = "kestrava_codecs_module_api";
inline constexpr const char* kFileName = "kestrava-codecs.so";

// The libraries' own functions, as their headers declare them. The headers'
// inline wrappers call the *Internal forms with their ABI version, and
// jpeg_create_(de)compress are macros over jpeg_Create(De)compress.
struct Api {
    std::uint32_t version = kApiVersion;
    decltype(&::jpeg_std_error) jpeg_std_error;
    decltype(&::jpeg_CreateDecompress) jpeg_CreateDecompress;
    decltype(&::jpeg_destroy_decompress) jpeg_destroy_decompress;
    decltype(&::jpeg_mem_src) jpeg_mem_src;
    decltype(&::jpeg_read_header) jpeg_read_header;
    decltype(&::jpeg_start_decompress) jpeg_start_decompress;
    decltype(&::jpeg_read_scanlines) jpeg_read_scanlines;
    decltype(&::jpeg_finish_decompress) jpeg_finish_decompress;
    decltype(&::jpeg_CreateCompress) jpeg_CreateCompress;
    decltype(&::jpeg_destroy_compress) jpeg_destroy_compress;
    decltype(&::jpeg_mem_dest) jpeg_mem_dest;
    decltype(&::jpeg_set_defaults) jpeg_set_defaults;
    decltype(&::jpeg_set_quality) jpeg_set_quality;
    decltype(&::jpeg_start_compress) jpeg_start_compress;
    decltype(&::jpeg_write_scanlines) jpeg_write_scanlines;
    decltype(&::jpeg_finish_compress) jpeg_finish_compress;
    decltype(&::DGifOpen) DGifOpen;
    decltype(&::DGifCloseFile) DGifCloseFile;
    decltype(&::DGifGetRecordType) DGifGetRecordType;
    decltype(&::DGifGetExtension) DGifGetExtension;
    decltype(&::DGifGetExtensionNext) DGifGetExtensionNext;
    decltype(&::DGifExtensionToGCB) DGifExtensionToGCB;
    decltype(&::DGifGetImageDesc) DGifGetImageDesc;
    decltype(&::DGifGetLine) DGifGetLine;
    decltype(&::GifErrorString) GifErrorString;
    decltype(&::WebPDecodeRGBAInto) WebPDecodeRGBAInto;
    decltype(&::WebPDemuxInternal) WebPDemuxInternal;
    decltype(&::WebPDemuxDelete) WebPDemuxDelete;
    decltype(&::WebPDemuxGetI) WebPDemuxGetI;
    decltype(&::WebPDemuxGetFrame) WebPDemuxGetFrame;
    decltype(&::WebPDemuxReleaseIterator) WebPDemuxReleaseIterator;
    decltype(&::WebPAnimDecoderOptionsInitInternal) WebPAnimDecoderOptionsInitInternal;
    decltype(&::WebPAnimDecoderNewInternal) WebPAnimDecoderNewInternal;
    decltype(&::WebPAnimDecoderGetInfo) WebPAnimDecoderGetInfo;
    decltype(&::WebPAnimDecoderHasMoreFrames) WebPAnimDecoderHasMoreFrames;
    decltype(&::WebPAnimDecoderGetNext) WebPAnimDecoderGetNext;
    decltype(&::WebPAnimDecoderDelete) WebPAnimDecoderDelete;
};

// Where the module is looked for, how it loads, and the module loaded once.
extern const util::loadable_module::Seam<Api> seam;

}  // namespace kestrava::codec_libraries
