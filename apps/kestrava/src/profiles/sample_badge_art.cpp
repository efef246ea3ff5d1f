#include "profiles/sample_badge_art.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kestrava::profiles {

namespace {

constexpr std::string_view kPrefix = "bytes://sample-badge-", kSuffix = ".svg";

#define KESTRAVA_BADGE_SVG(body) \
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">)svg" body "</svg>"

// Each a simple mark on its own colour, readable at 16 points.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kArt{{
    {"staff", KESTRAVA_BADGE_SVG(R"svg(<path fill="#5865F2" d="M12 1L21 4.5V11C21 16.5 17.2 21.2 12 23C6.8 21.2 3 16.5 3 11V4.5Z"/>)svg"
                                 R"svg(<path fill="#FFFFFF" d="M12 6L13.6 9.9L17.7 10.2L14.6 12.9L15.5 17L12 14.8L8.5 17L9.4 12.9L6.3 10.2L10.4 9.9Z"/>)svg")},
    {"zovar", KESTRAVA_BADGE_SVG(R"svg(<path fill="#FF73FA" d="M12 2L20 9L12 22L4 9Z"/>)svg"
                                 R"svg(<path fill="#FFC8FE" d="M12 2L15.5 9H8.5Z"/>)svg")},
    {"quester", KESTRAVA_BADGE_SVG(R"svg(<circle cx="12" cy="12" r="10.5" fill="#23A55A"/>)svg"
                                   R"svg(<path fill="#FFFFFF" d="M16.5 7.5L13.4 13.4L7.5 16.5L10.6 10.6Z"/>)svg"
                                   R"svg(<circle cx="12" cy="12" r="1.4" fill="#23A55A"/>)svg")},
    {"early-tester", KESTRAVA_BADGE_SVG(R"svg(<circle cx="12" cy="12" r="10.5" fill="#00A8FC"/>)svg"
                                        R"svg(<path fill="#FFFFFF" d="M10 5H14V10.2L17.6 16.4C18.2 17.5 17.4 18.8 16.2 18.8H7.8C6.6 18.8 5.8 17.5 6.4 16.4L10 10.2Z"/>)svg")},
    {"bug-hunter", KESTRAVA_BADGE_SVG(R"svg(<circle cx="12" cy="12" r="10.5" fill="#3BA55C"/>)svg"
                                      R"svg(<ellipse cx="12" cy="13.5" rx="3.6" ry="4.6" fill="#FFFFFF"/>)svg"
                                      R"svg(<circle cx="12" cy="7.6" r="2.2" fill="#FFFFFF"/>)svg"
                                      R"svg(<path stroke="#FFFFFF" stroke-width="1.4" stroke-linecap="round" fill="none" d="M7 11H9M15 11H17M6.6 15H8.6M15.4 15H17.4"/>)svg")},
    {"booster", KESTRAVA_BADGE_SVG(R"svg(<path fill="#F47FFF" d="M12 1.5L19.5 8.5L12 22.5L4.5 8.5Z"/>)svg"
                                   R"svg(<path fill="#FBC7FF" d="M12 1.5L15 8.5L12 22.5L9 8.5Z"/>)svg")},
    {"orbs", KESTRAVA_BADGE_SVG(R"svg(<circle cx="12" cy="12" r="10.5" fill="#7B61FF"/>)svg"
                                R"svg(<circle cx="12" cy="12" r="5.5" fill="#C9BFFF"/>)svg"
                                R"svg(<circle cx="10" cy="10" r="1.8" fill="#FFFFFF"/>)svg")},
    {"night-owl", KESTRAVA_BADGE_SVG(R"svg(<circle cx="12" cy="12" r="10.5" fill="#1E2A5A"/>)svg"
                                     R"svg(<path fill="#FEE75C" d="M14.5 5.5A7 7 0 1 0 18.5 16A6 6 0 0 1 14.5 5.5Z"/>)svg")},
}};

#undef KESTRAVA_BADGE_SVG

}  // namespace

std::string sample_badge_icon(std::string_view name) {
    return std::string(kPrefix) + std::string(name) + std::string(kSuffix);
}

std::string_view sample_badge_svg(std::string_view uri) {
    if (!uri.starts_with(kPrefix) || !uri.ends_with(kSuffix)) return {};
    const std::string_view name = uri.substr(kPrefix.size(), uri.size() - kPrefix.size() - kSuffix.size());
    const auto found = std::ranges::find(kArt, name, &std::pair<std::string_view, std::string_view>::first);
    return found == kArt.end() ? std::string_view{} : found->second;
}

}  // namespace kestrava::profiles
