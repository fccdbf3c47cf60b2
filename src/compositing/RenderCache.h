#pragma once
// A dictionary of rendered pictures keyed by a text made of every input that shapes the
// picture, bounded by an entry count and emptied whole when full.

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace zavoro::compositing {

template <class V> class RenderCache {
public:
    explicit RenderCache(int limit) : limit_(limit) {}
    // The cached picture of `key`, made by `make` on a miss (a miss that makes none stores none).
    std::optional<V> get(const QString& key, const std::function<std::optional<V>()>& make) {
        if (auto it = entries_.find(key); it != entries_.end()) return it->second;
        std::optional<V> v = make();
        if (!v) return v;
        if (int(entries_.size()) >= limit_) entries_.clear();
        entries_.emplace(key, *v);
        return v;
    }
    void clear() { entries_.clear(); }
    int size() const { return int(entries_.size()); }

private:
    std::map<QString, V> entries_;
    int limit_;
};

} // namespace zavoro::compositing
