#include "app/request_slots.hpp"

#include <algorithm>
#include <charconv>

#include <boost/json/array.hpp>

#include "ui/json_get.hpp"

namespace kestrava::app {

KeyText::KeyText(std::string_view prefix, std::uint64_t id) {
    // 20 digits at most: a prefix up to 44 characters always fits.
    size_ = std::min(prefix.size(), chars_.size() - 20);
    std::copy_n(prefix.data(), size_, chars_.data());
    const auto [end, error] = std::to_chars(chars_.data() + size_, chars_.data() + chars_.size(), id);
    size_ = error == std::errc() ? static_cast<std::size_t>(end - chars_.data()) : size_;
}

void RequestSlots::begin(std::string_view key) {
    ++changes_;
    if (const auto found = results_.find(key); found != results_.end()) results_.erase(found);
    if (!in_flight_.contains(key)) in_flight_.emplace(key);
}

void RequestSlots::apply(std::string key, RequestResult result) {
    ++changes_;
    if (const auto found = in_flight_.find(key); found != in_flight_.end()) in_flight_.erase(found);
    if (key.starts_with(kInteractionPrefix)) return;
    revisions_.insert_or_assign(key, changes_);
    results_.insert_or_assign(std::move(key), std::move(result));
}

std::uint64_t RequestSlots::revision(std::string_view key) const {
    if (!results_.contains(key)) return 0;
    const auto found = revisions_.find(key);
    return found == revisions_.end() ? 0 : found->second;
}

const RequestResult* RequestSlots::result(std::string_view key) const {
    const auto found = results_.find(key);
    return found == results_.end() ? nullptr : &found->second;
}

std::optional<RequestResult> RequestSlots::take(std::string_view key) {
    const auto found = results_.find(key);
    if (found == results_.end()) return std::nullopt;
    ++changes_;
    auto result = std::move(found->second);
    results_.erase(found);
    return result;
}

std::vector<std::pair<std::string, RequestResult>> RequestSlots::take_prefixed(std::string_view prefix) {
    ++changes_;
    std::vector<std::pair<std::string, RequestResult>> taken;
    for (auto it = results_.begin(); it != results_.end();) {
        if (!it->first.starts_with(prefix)) {
            ++it;
            continue;
        }
        auto node = results_.extract(it++);
        taken.emplace_back(std::move(node.key()), std::move(node.mapped()));
    }
    std::ranges::sort(taken, {}, &std::pair<std::string, RequestResult>::first);
    return taken;
}

void RequestSlots::drop_prefixed(std::string_view prefix, std::string_view kept) {
    const auto dropped = std::erase_if(results_, [&](const auto& entry) {
        return entry.first.starts_with(prefix) && entry.first != kept;
    });
    if (dropped > 0) ++changes_;
}

void RequestSlots::remove_item(std::string_view key, std::uint64_t id) {
    const auto found = results_.find(key);
    if (found == results_.end() || !found->second) return;
    auto* list = found->second->if_array();
    if (!list) return;
    ++changes_;
    revisions_.insert_or_assign(std::string(key), changes_);
    ui::json::remove_by_id(*list, id);
}

void RequestSlots::clear() {
    ++changes_;
    results_.clear();
    revisions_.clear();
    in_flight_.clear();
}

}  // namespace kestrava::app
