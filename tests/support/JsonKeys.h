#pragma once
// The keys of a JSON object in the order they are written.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace zavoro::test {

inline std::vector<std::string> keysOf(const nlohmann::ordered_json& j) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    return keys;
}

} // namespace zavoro::test
