#include "discord/http/commerce.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "discord/http/http.hpp"
#include "discord/model/origins.hpp"

namespace discord::commerce {
namespace {

constexpr std::array<std::string_view, 6> kTaskPriority = {"PLAY_ON_DESKTOP", "WATCH_VIDEO", "STREAM_ON_DESKTOP",
                                                           "PLAY_ACTIVITY", "ACHIEVEMENT_IN_ACTIVITY",
                                                           "WATCH_VIDEO_ON_MOBILE"};

std::string on_cdn(std::string_view path) { return fmt::format("{}/{}", model::origins::cdn, path); }

}  // namespace

std::optional<std::string> asset_url(const std::optional<std::string>& asset) {
    if (!asset || asset->empty() || *asset == "PLACEHOLDER") return std::nullopt;
    if (asset->starts_with("http")) return *asset;
    return on_cdn(*asset);
}

const QuestTask* task(const Quest& quest) {
    const auto& tasks = quest.config.task_config_v2;
    if (!tasks || tasks->tasks.empty()) return nullptr;
    for (std::string_view name : kTaskPriority) {
        if (auto found = tasks->tasks.find(std::string(name)); found != tasks->tasks.end()) return &found->second;
    }
    return &tasks->tasks.begin()->second;
}

double progress_seconds(const Quest& quest) {
    const QuestTask* current = task(quest);
    if (!current || !quest.user_status) return 0;
    auto found = quest.user_status->progress.find(current->type);
    return found == quest.user_status->progress.end() ? 0 : found->second.value;
}

float progress(const Quest& quest) {
    const QuestTask* current = task(quest);
    if (!current || current->target == 0) return 0;
    double share = progress_seconds(quest) / static_cast<double>(current->target);
    return static_cast<float>(std::min(std::max(share, 0.0), 1.0));
}

std::optional<std::pair<const QuestTask*, std::string>> video(const Quest& quest) {
    const auto& tasks = quest.config.task_config_v2;
    if (!tasks) return std::nullopt;
    auto found = tasks->tasks.find("WATCH_VIDEO");
    if (found == tasks->tasks.end() || !found->second.assets) return std::nullopt;
    const auto& assets = *found->second.assets;
    const auto& chosen = assets.video_low_res ? assets.video_low_res : assets.video;
    if (!chosen) return std::nullopt;
    const std::string& url = chosen->url;
    if (url.size() < 4 || !url.ends_with(".mp4")) return std::nullopt;
    return std::pair(&found->second, url.starts_with("http") ? url : on_cdn(url));
}

std::optional<std::string> hero_url(const Quest& quest) { return asset_url(quest.config.assets.hero); }

std::optional<std::string> logo_url(const Quest& quest) { return asset_url(quest.config.assets.logotype_dark); }

std::optional<std::string> preview(const ShopItem& item) {
    switch (item.type) {
    case 0:
        if (!item.asset) return std::nullopt;
        return fmt::format("{}/avatar-decoration-presets/{}.png?size=160&passthrough=false", model::origins::cdn,
                           *item.asset);
    case 1: return item.thumbnailPreviewSrc;
    case 2: {
        if (!item.asset) return std::nullopt;
        std::string folder = *item.asset;
        if (!folder.ends_with('/')) folder += '/';
        return fmt::format("{}/assets/collectibles/{}static.png", model::origins::cdn, folder);
    }
    default: return std::nullopt;
    }
}

std::string display(const Money& money) {
    uint32_t places = std::min<uint32_t>(money.exponent, 18);
    std::string number;
    if (money.exponent == 0) {
        number = std::to_string(money.amount);
    } else {
        uint64_t scale = 1;
        for (uint32_t i = 0; i < places; ++i) scale *= 10;
        number = fmt::format("{}.{:0{}}", money.amount / scale, money.amount % scale, places);
    }
    std::string code = money.currency;
    for (char& c : code) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (code == "usd") return "$" + number;
    if (code == "gbp") return "£" + number;
    if (code == "eur") return "€" + number;
    if (code == "jpy") return "¥" + number;
    if (code == "discord_orb") return number + " Orbs";
    std::string upper = code;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return number + " " + upper;
}

}  // namespace discord::commerce

namespace discord::http {
namespace {

boost::asio::awaitable<Result<uint64_t>> balance_core(Http self) {
    auto answer = co_await self.send("GET", "/users/@me/virtual-currency/balance", std::nullopt);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    const auto* object = answer->if_object();
    const auto* balance = object ? object->if_contains("balance") : nullptr;
    if (balance && balance->is_uint64()) co_return balance->as_uint64();
    if (balance && balance->is_int64() && balance->as_int64() >= 0) co_return static_cast<uint64_t>(balance->as_int64());
    co_return uint64_t{0};
}

boost::asio::awaitable<Result<commerce::QuestList>> quests_core(Http self) {
    auto answer = co_await self.send("GET", "/quests/@me", std::nullopt);
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    auto read = commerce::QuestList::deserialize_value(std::move(*answer));
    if (!read) co_return std::unexpected(Error(read.error().text()));
    co_return std::move(*read);
}

}  // namespace

boost::asio::awaitable<Result<uint64_t>> Http::virtual_currency_balance() const { return balance_core(*this); }

boost::asio::awaitable<Result<commerce::QuestList>> Http::quests() const { return quests_core(*this); }

}  // namespace discord::http
