// The codecs module: libjpeg's, giflib's and libwebp's entry points, handed
// to the program as one table.
#include "ui/codec_libraries.hpp"

namespace kestrava::codec_libraries {
namespace {

const Api kApi{kApiVersion,
               jpeg_std_error,
               jpeg_CreateDecompress,
               jpeg_destroy_decompress,
               jpeg_mem_src,
               jpeg_read_header,
               jpeg_start_decompress,
               jpeg_read_scanlines,
               jpeg_finish_decompress,
               jpeg_CreateCompress,
               jpeg_destroy_compress,
               jpeg_mem_dest,
               jpeg_set_defaults,
               jpeg_set_quality,
               jpeg_start_compress,
               jpeg_write_scanlines,
               jpeg_finish_compress,
               DGifOpen,
               DGifCloseFile,
               DGifGetRecordType,
               DGifGetExtension,
               DGifGetExtensionNext,
               DGifExtensionToGCB,
               DGifGetImageDesc,
               DGifGetLine,
               GifErrorString,
               WebPDecodeRGBAInto,
               WebPDemuxInternal,
               WebPDemuxDelete,
               WebPDemuxGetI,
               WebPDemuxGetFrame,
               WebPDemuxReleaseIterator,
               WebPAnimDecoderOptionsInitInternal,
               WebPAnimDecoderNewInternal,
               WebPAnimDecoderGetInfo,
               WebPAnimDecoderHasMoreFrames,
               WebPAnimDecoderGetNext,
               WebPAnimDecoderDelete};

}  // namespace
}  // namespace kestrava::codec_libraries

extern "C" __attribute__((visibility("default"))) const kestrava::codec_libraries::Api* kestrava_codecs_module_api() {
    return &kestrava::codec_libraries::kApi;
}
