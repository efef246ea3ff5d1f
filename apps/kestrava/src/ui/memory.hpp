#pragma once
// Typed per-id memory of the GUI: values keyed by an ImGui id and their type,
// kept for one pass (temporary) or until removed (persistent).

#include <any>
#include <cstdint>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace kestrava::ui {

using Id = unsigned int;  // ImGuiID

class Memory {
public:
    enum class Lifetime { temporary, persistent };

    template <class T>
    T* get(Id id) {
        const auto it = entries_.find(key_of<T>(id));
        return it == entries_.end() ? nullptr : std::any_cast<T>(&it->second.value);
    }

    template <class T>
    void insert(Id id, T value, Lifetime lifetime) {
        if (lifetime == Lifetime::temporary) may_hold_temporary_ = true;
        entries_.insert_or_assign(key_of<T>(id), Entry{std::any(std::move(value)), lifetime});
    }
    template <class T>
    void insert_temp(Id id, T value) { insert(id, std::move(value), Lifetime::temporary); }
    template <class T>
    void insert_persisted(Id id, T value) { insert(id, std::move(value), Lifetime::persistent); }

    // The stored value, or `make()` stored with `lifetime` first.
    template <class T, class Make>
    T& get_or_insert_with(Id id, Lifetime lifetime, Make&& make) {
        auto [it, inserted] = entries_.try_emplace(key_of<T>(id));
        if (inserted) {
            may_hold_temporary_ = true;  // the new entry is temporary until `make` returns
            it->second = Entry{std::any(T(make())), lifetime};
        }
        return *std::any_cast<T>(&it->second.value);
    }

    template <class T>
    std::optional<T> take(Id id) {
        const auto it = entries_.find(key_of<T>(id));
        if (it == entries_.end()) return std::nullopt;
        std::optional<T> value(std::move(*std::any_cast<T>(&it->second.value)));
        entries_.erase(it);
        return value;
    }

    template <class T>
    void remove(Id id) { entries_.erase(key_of<T>(id)); }

    // A new pass: temporary values of the last one are dropped.
    void begin_pass();
    void clear() {
        entries_.clear();
        may_hold_temporary_ = false;
    }
    std::size_t size() const { return entries_.size(); }

private:
    struct Key {
        Id id;
        std::type_index type;
        std::size_t type_hash;  // the type's hash_code, which hashes its name: worked out once a type
        bool operator==(const Key& other) const { return id == other.id && type == other.type; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return k.type_hash * 31 + k.id; }
    };
    template <class T>
    static Key key_of(Id id) {
        static const std::size_t type_hash = typeid(T).hash_code();
        return {id, typeid(T), type_hash};
    }
    struct Entry {
        std::any value;
        Lifetime lifetime = Lifetime::temporary;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // False while no entry can be temporary, so a new pass need not look through them all.
    bool may_hold_temporary_ = false;
};

}  // namespace kestrava::ui
