#pragma once
// Presence activities, client statuses, relationships, applications and GIFs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "discord/model/box.hpp"
#include "discord/model/id.hpp"
#include "discord/model/kinds.hpp"
#include "discord/model/reading.hpp"
#include "discord/model/user.hpp"

namespace boost::json {
class value;
}

namespace discord::model {

struct ActivityEmoji {
    std::optional<std::string> name;
    std::optional<Id> id;
    bool animated = false;

    DISCORD_MODEL_READERS(ActivityEmoji);
    friend bool operator==(const ActivityEmoji&, const ActivityEmoji&) = default;
};

// Milliseconds since the Unix epoch; read leniently, never failing.
struct ActivityTimestamps {
    std::optional<std::uint64_t> start;
    std::optional<std::uint64_t> end;

    DISCORD_MODEL_READERS(ActivityTimestamps);
    friend bool operator==(const ActivityTimestamps&, const ActivityTimestamps&) = default;
};

struct ActivityAssets {
    std::optional<std::string> large_image;
    std::optional<std::string> large_text;
    std::optional<std::string> small_image;
    std::optional<std::string> small_text;

    DISCORD_MODEL_READERS(ActivityAssets);
    friend bool operator==(const ActivityAssets&, const ActivityAssets&) = default;
};

struct ActivityParty {
    std::optional<std::string> id;

    DISCORD_MODEL_READERS(ActivityParty);
    friend bool operator==(const ActivityParty&, const ActivityParty&) = default;
};

// The parts most activities lack are held apart: an account holds presences
// by the ten thousand.
struct Activity {
    ActivityType type = ActivityType::playing;
    std::string name;
    std::optional<std::string> state;
    std::optional<std::string> details;
    Box<ActivityEmoji> emoji;
    std::optional<Id> application_id;
    Box<ActivityTimestamps> timestamps;
    Box<ActivityAssets> assets;
    std::optional<std::string> sync_id;
    Box<ActivityParty> party;
    std::uint32_t flags = 0;

    // The picture of an asset key (large_image or small_image of `assets`).
    std::optional<std::string> asset_url(std::string_view key) const;

    DISCORD_MODEL_READERS(Activity);
    friend bool operator==(const Activity&, const Activity&) = default;
};

// One platform's status in a client status: none, or its text, read and
// compared as an optional text is. The service's own words are shared by all
// (one pointer each); any other text is held apart.
class PlatformStatus {
public:
    PlatformStatus() = default;
    PlatformStatus(std::nullopt_t) {}
    explicit PlatformStatus(std::string_view text) : text_(hold(text)) {}
    PlatformStatus(const PlatformStatus& other) : text_(other.text_ ? hold(*other.text_) : nullptr) {}
    PlatformStatus(PlatformStatus&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    PlatformStatus& operator=(const PlatformStatus& other) {
        if (this != &other) assign(other.text_);
        return *this;
    }
    PlatformStatus& operator=(PlatformStatus&& other) noexcept {
        std::swap(text_, other.text_);
        return *this;
    }
    PlatformStatus& operator=(std::string_view text) {
        const std::string* held = hold(text);
        release();
        text_ = held;
        return *this;
    }
    PlatformStatus& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    ~PlatformStatus() { release(); }

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *text_; }
    const std::string* operator->() const { return text_; }
    void reset() {
        release();
        text_ = nullptr;
    }

    friend bool operator==(const PlatformStatus& a, const PlatformStatus& b) {
        return a.text_ == b.text_ || (a.text_ && b.text_ && *a.text_ == *b.text_);
    }
    friend bool operator==(const PlatformStatus& a, std::string_view b) { return a.text_ && *a.text_ == b; }

private:
    // The shared word for `text`, else a new copy of it.
    static const std::string* hold(std::string_view text);
    static bool shared(const std::string* text);
    void assign(const std::string* text) {
        const std::string* held = text ? hold(*text) : nullptr;
        release();
        text_ = held;
    }
    void release() {
        if (text_ && !shared(text_)) delete text_;
    }

    const std::string* text_ = nullptr;
};

struct ClientStatus {
    PlatformStatus desktop;
    PlatformStatus mobile;
    PlatformStatus web;
    PlatformStatus embedded;

    DISCORD_MODEL_READERS(ClientStatus);
    friend bool operator==(const ClientStatus&, const ClientStatus&) = default;
};

struct Relationship {
    Id id;  // the other user's id
    RelationshipType type = RelationshipType::none;
    bool user_ignored = false;
    std::optional<std::string> nickname;
    std::optional<User> user;
    std::optional<std::string> since;

    DISCORD_MODEL_READERS(Relationship);
    friend bool operator==(const Relationship&, const Relationship&) = default;
};

struct AppInfo {
    Id id;
    std::string name;
    std::optional<std::string> icon;
    std::optional<std::string> cover_image;
    std::optional<std::string> game_cover;  // a complete picture URL

    std::optional<std::string> icon_url() const;
    std::optional<std::string> cover_url() const;
    // Builds an AppInfo from one record of the service's game catalogue.
    static std::optional<AppInfo> from_game(const boost::json::value& game);

    DISCORD_MODEL_READERS(AppInfo);
    friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

struct Gif {
    std::string url;
    std::string src;
    std::optional<std::string> gif_src;
    std::optional<std::string> preview;
    float width = 0.0F;
    float height = 0.0F;

    DISCORD_MODEL_READERS(Gif);
    friend bool operator==(const Gif&, const Gif&) = default;
};

}  // namespace discord::model
