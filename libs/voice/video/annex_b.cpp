#include "voice/video/annex_b.hpp"

namespace voice::video {

NalUnits split_annex_b(std::span<const uint8_t> bytes) {
    std::vector<std::pair<size_t, size_t>> codes;  // (position, length)
    const size_t length = bytes.size();
    for (size_t j = 0; j + 3 <= length;) {
        size_t code = 0;
        if (j + 4 <= length && bytes[j] == 0 && bytes[j + 1] == 0 && bytes[j + 2] == 0 && bytes[j + 3] == 1) {
            code = 4;
        } else if (bytes[j] == 0 && bytes[j + 1] == 0 && bytes[j + 2] == 1) {
            code = 3;
        }
        if (code == 0) {
            ++j;
            continue;
        }
        if (codes.size() >= kMaxNalUnits) return {{}, AnnexBError::too_many};
        codes.emplace_back(j, code);
        j += code;
    }
    if (codes.empty() || codes.front().first != 0) return {{}, AnnexBError::not_annex_b};
    NalUnits nals;
    nals.units.reserve(codes.size());
    for (size_t k = 0; k < codes.size(); ++k) {
        const size_t end = k + 1 < codes.size() ? codes[k + 1].first : length;
        nals.units.push_back({codes[k].first, codes[k].first + codes[k].second, end});
    }
    return nals;
}

}  // namespace voice::video
