#include "login/player_reports.hpp"

namespace kestrava::embed_view {
namespace {

struct Reports {
    std::optional<std::uint64_t> area_pass;
    PlayerArea area;
    std::optional<std::uint64_t> shown_pass;  // the last pass an embed with a player was on screen
    Instant shown_since;
    bool suppressed = false;
};

Reports& reports() {
    static Reports kept;
    return kept;
}

}  // namespace

void report_player_area(std::uint64_t pass, const PlayerArea& area) {
    reports().area_pass = pass;
    reports().area = area;
}

void note_player_embed_shown(std::uint64_t pass, Instant frame_time) {
    Reports& r = reports();
    const bool continuous = r.shown_pass && (*r.shown_pass == pass || *r.shown_pass + 1 == pass);
    if (!continuous) {
        r.shown_since = frame_time;
        r.suppressed = false;
    }
    r.shown_pass = pass;
}

std::optional<PlayerArea> player_area(std::uint64_t pass) {
    if (reports().area_pass != pass) return std::nullopt;
    return reports().area;
}

std::optional<Instant> warm_up_marker(std::uint64_t pass) {
    const Reports& r = reports();
    if (r.shown_pass != pass || r.suppressed) return std::nullopt;
    return r.shown_since;
}

void drop_warm_up_marker(std::uint64_t pass) {
    if (reports().shown_pass == pass) reports().suppressed = true;
}

}  // namespace kestrava::embed_view
