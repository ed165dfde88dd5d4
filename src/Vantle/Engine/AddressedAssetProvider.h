// The asset provider over the address store, falling back to the built-in resources ("Resources/<address>") for an
// address the store cannot deliver. Each asset is cached by address with the store's hold on it, until Release of
// the address or Dispose.
// Rule: a cached asset of another type than the one asked for gives null and is not loaded again.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Vantle/Engine/IAssetProvider.h"

class AddressedAssetProvider : public IAssetProvider {
public:
    static constexpr const char* ErrorTemplateAddress = "Error";

    AddressedAssetProvider();
    ~AddressedAssetProvider() override;

    bool IsCached(std::string_view address) const override;
    void Release(std::string_view address) override;
    // Runs once: gives back every hold and empties the cache. A later load starts from an empty cache.
    void Dispose() override;

    // Whether a failed store load falls back to the built-in resources.
    bool UseResourcesFallback = true;

protected:
    std::shared_ptr<const void> LoadAny(std::type_index type, std::string_view address) override;
    void LoadAnyAsync(std::type_index type, std::string_view address,
                      std::function<void(std::shared_ptr<const void>)> done) override;
    void PreloadAnyAsync(std::vector<std::string> addresses, std::function<void()> done, std::type_index type) override;

private:
    struct Cached {
        std::type_index type;
        std::shared_ptr<const void> asset;
    };

    // What the store delivered, or the fallback; the store's hold is recorded, the fallback's is not.
    std::shared_ptr<const void> Finish(std::type_index type, const std::string& address,
                                       std::shared_ptr<const void> fromStore);
    std::shared_ptr<const void> LoadFallback(std::type_index type, const std::string& address);
    void ReleaseHolds();
    void Remember(const std::string& address, std::type_index type, std::shared_ptr<const void> asset);
    void PreloadNext(const std::shared_ptr<std::vector<std::string>>& addresses, size_t index,
                     const std::function<void()>& done, std::type_index type);

    std::map<std::string, Cached, std::less<>> cache;
    // Addresses on which this provider holds the store (through the store or its built-in resources).
    std::set<std::string, std::less<>> loadHandles;
    std::set<std::string, std::less<>> resourceHolds;
    bool isDisposed = false;
    // Lets completions that arrive after the provider is gone tell so.
    std::shared_ptr<AddressedAssetProvider*> self;
};
