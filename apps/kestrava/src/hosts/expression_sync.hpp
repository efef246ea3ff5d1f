#pragma once
// The per-frame half of the emoji usage and favourite GIF sync: reaction uses
// are recorded, the usage patch is sent when due, and the answers of the
// sync, the settings fetch and the favourite change are applied in that order.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/value.hpp>

#include "picker/emoji_frecency.hpp"
#include "picker/favourites.hpp"

namespace kestrava::hosts {

using Instant = std::chrono::steady_clock::time_point;

// The shell's keyed requests and clocks as the sync uses them.
class SyncPort {
public:
    virtual ~SyncPort() = default;
    virtual Instant now() const = 0;
    virtual std::uint64_t wall_ms() const = 0;
    virtual bool emoji_sync_enabled() const = 0;
    virtual bool demo() const = 0;
    virtual bool in_flight(std::string_view key) const = 0;
    virtual std::optional<std::expected<boost::json::value, std::string>> take_result(std::string_view key) = 0;
    // A GET without body, or a PATCH with one.
    virtual void start(std::string_view key, std::string_view path, std::optional<boost::json::value> patch_body) = 0;
};

struct ExpressionSync {
    ui::emoji_frecency::FrecencyState state;
    ui::expression::FavouriteGifs favourites;
    std::optional<Instant> frecency_fetched_at;
};

// The picker's host over the port; the settings fetch goes out at most every
// 120 s (unless forced), never in demo mode nor while a fetch or change runs.
class SyncHost final : public ui::emoji_frecency::FrecencyHost {
public:
    SyncHost(ExpressionSync& sync, SyncPort& port) : sync_(sync), port_(port) {}
    Instant now() const override { return port_.now(); }
    std::uint64_t wall_ms() const override { return port_.wall_ms(); }
    bool emoji_sync_enabled() const override { return port_.emoji_sync_enabled(); }
    bool demo() const override { return port_.demo(); }
    bool in_flight(std::string_view key) const override { return port_.in_flight(key); }
    std::optional<std::expected<boost::json::value, std::string>> take_result(std::string_view key) override;
    void start_patch(std::string_view key, std::string_view path, boost::json::value body) override;
    void refresh_frecency(bool now) override;
    // Whether an answer was taken through this host.
    bool took_answer() const { return took_answer_; }

private:
    ExpressionSync& sync_;
    SyncPort& port_;
    bool took_answer_ = false;
};

// Once per frame: records the reaction uses the frame collected, then the
// sync's answer and scheduler, then the fetch's and the favourite change's
// answers. True when the cached settings may have changed.
bool run_expression_sync(ExpressionSync& sync, SyncPort& port, const std::vector<std::string>& reaction_keys);

}  // namespace kestrava::hosts
