// The loader that every balance document goes through: it loads the text, retries under a validator, parses, and
// falls back to the caller's default with a warning.
// Rule: a missing or rejected document never throws; text that is not a JSON object does, to the caller.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "GameCore/BalanceResources.h"
#include "Vantle/Json/JsonUtils.h"

namespace BalanceLoading {

inline constexpr int MaxLoadAttempts = 3;

// Runs the attempts: loads the text, parses it into an object and hands it to parse, which answers whether the
// result is accepted. False after the attempts are used up, with the loader's warnings.
bool LoadAttempts(IBalanceResources& resources, const std::string& path, std::string_view loaderName, bool validated,
                  const std::function<bool(const JsonNode& root)>& parse);

}  // namespace BalanceLoading

template <class T>
class JsonConfigLoader {
public:
    static constexpr int MaxLoadAttempts = BalanceLoading::MaxLoadAttempts;
    // Receives the parsed record, or null when Parse gave none.
    using Validator = std::function<bool(const T* parsed)>;

    virtual ~JsonConfigLoader() = default;

    // The document at the path, parsed; the fallback after a missing document or three rejections.
    std::optional<T> LoadOrDefault(IBalanceResources& resources, const std::string& resourcesPath,
                                   std::optional<T> fallback, const Validator& isValid = {}) {
        std::optional<T> result;
        bool loaded = BalanceLoading::LoadAttempts(resources, resourcesPath, Name(), static_cast<bool>(isValid),
                                                   [&](const JsonNode& root) {
                                                       result = Parse(root);
                                                       return !isValid || isValid(result ? &*result : nullptr);
                                                   });
        return loaded ? std::move(result) : std::move(fallback);
    }

    // Builds the record from the document's root object.
    virtual std::optional<T> Parse(const JsonNode& root) = 0;
    // The loader's class name, which its warnings carry.
    virtual std::string_view Name() const = 0;
};
