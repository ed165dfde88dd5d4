/*
 * Loads assets by address from AssetStore, caches them and tracks the holds that must be given
 * back. A load looks in the cache, then the store, then (through Finish) the resources, and
 * Remember caches what was found. loadHandles and resourceHolds list a held address once, so
 * Release, Dispose and the destructor give back one hold for each entry. Async callbacks reach the
 * provider through a weak copy of self.
 */
#include "Vantle/Engine/AddressedAssetProvider.h"

#include "Engine/Assets/AssetStore.h"
#include "Vantle/Core/DebugUtils.h"

namespace {

const std::string resourcesPrefix = "Resources/";

// Loads with an empty address ask for the error template instead.
std::string Effective(std::string_view address) {
    return address.empty() ? std::string(AddressedAssetProvider::ErrorTemplateAddress) : std::string(address);
}

}  // namespace

std::shared_ptr<const Template> AssetProviderExtensions::GetTemplate(IAssetProvider* provider,
                                                                     std::string_view address) {
    return provider ? provider->Load<Template>(address) : nullptr;
}

// self is the only lasting owner of this boxed pointer, so weak copies of it expire with the
// provider, however the provider itself is owned.
AddressedAssetProvider::AddressedAssetProvider() : self(std::make_shared<AddressedAssetProvider*>(this)) {}

// Does not go through Dispose, which runs only once: a load made after Dispose takes new holds,
// and they are given back here.
AddressedAssetProvider::~AddressedAssetProvider() { ReleaseHolds(); }

bool AddressedAssetProvider::IsCached(std::string_view address) const {
    auto it = cache.find(address);
    return it != cache.end() && it->second.asset;
}

void AddressedAssetProvider::Remember(const std::string& address, std::type_index type,
                                      std::shared_ptr<const void> asset) {
    // A failed load is not cached, so the next request for the address asks the store again.
    if (asset) cache.insert_or_assign(address, Cached{type, std::move(asset)});
}

std::shared_ptr<const void> AddressedAssetProvider::LoadFallback(std::type_index type, const std::string& address) {
    if (UseResourcesFallback) {
        std::string resource = resourcesPrefix + address;
        if (auto asset = AssetStore::LoadAny(type, resource)) {
            // The resource is held once, however often it is loaded, and given back with the address.
            if (!resourceHolds.insert(address).second) AssetStore::Release(resource);
            return asset;
        }
    }
    if (address != ErrorTemplateAddress) DebugUtils::LogWarning("[AddressedAssetProvider] Asset not found: " + address);
    return nullptr;
}

// Two async loads of one address can both miss the cache and both be delivered; the second finds
// the address in loadHandles and gives the extra hold back, leaving one.
std::shared_ptr<const void> AddressedAssetProvider::Finish(std::type_index type, const std::string& address,
                                                           std::shared_ptr<const void> fromStore) {
    if (fromStore) {
        // A later load of the address replaces the earlier hold, so the provider holds the store once per address.
        if (!loadHandles.insert(address).second) AssetStore::Release(address);
        return fromStore;
    }
    return LoadFallback(type, address);
}

std::shared_ptr<const void> AddressedAssetProvider::LoadAny(std::type_index type, std::string_view requested) {
    std::string address = Effective(requested);
    if (auto it = cache.find(address); it != cache.end() && it->second.asset)
        return it->second.type == type ? it->second.asset : nullptr;
    std::shared_ptr<const void> fromStore;
    // A throw leaves fromStore empty, so the load goes on to the fallback as if the store had
    // found nothing.
    try {
        fromStore = AssetStore::LoadAny(type, address);
    } catch (const std::exception& e) {
        DebugUtils::LogWarning("[AddressedAssetProvider] Addressed load failed for " + address + ": " + e.what());
    }
    auto asset = Finish(type, address, std::move(fromStore));
    Remember(address, type, asset);
    return asset;
}

void AddressedAssetProvider::LoadAnyAsync(std::type_index type, std::string_view requested,
                                          std::function<void(std::shared_ptr<const void>)> done) {
    std::string address = Effective(requested);
    if (auto it = cache.find(address); it != cache.end() && it->second.asset) {
        if (done) done(it->second.type == type ? it->second.asset : nullptr);
        return;
    }
    std::weak_ptr<AddressedAssetProvider*> alive = self;
    AssetStore::LoadAnyAsync(type, address, [alive, type, address, done](std::shared_ptr<const void> fromStore) {
        auto owner = alive.lock();
        if (!owner) {
            // The provider is gone: nobody would give the hold back, so give it back now.
            if (fromStore) AssetStore::Release(address);
            if (done) done(fromStore);
            return;
        }
        AddressedAssetProvider& provider = **owner;
        auto asset = provider.Finish(type, address, std::move(fromStore));
        provider.Remember(address, type, asset);
        // Runs last, because done may destroy the provider: owner keeps only the boxed pointer
        // alive.
        if (done) done(asset);
    });
}

void AddressedAssetProvider::PreloadAnyAsync(std::vector<std::string> addresses, std::function<void()> done,
                                             std::type_index type) {
    PreloadNext(std::make_shared<std::vector<std::string>>(std::move(addresses)), 0, done, type);
}

// Loads one address at a time and ignores the results, so a null result does not stop the rest.
// For A, an empty string and B with A cached, index moves from 0 to 2, B is loaded, and index 3
// ends the list with done.
void AddressedAssetProvider::PreloadNext(const std::shared_ptr<std::vector<std::string>>& addresses, size_t index,
                                         const std::function<void()>& done, std::type_index type) {
    while (index < addresses->size() && ((*addresses)[index].empty() || cache.contains((*addresses)[index]))) ++index;
    if (index >= addresses->size()) {
        if (done) done();
        return;
    }
    std::weak_ptr<AddressedAssetProvider*> alive = self;
    // If the provider is gone by then, the remaining addresses are dropped and done still runs.
    LoadAnyAsync(type, (*addresses)[index], [alive, addresses, index, done, type](const std::shared_ptr<const void>&) {
        if (auto owner = alive.lock())
            (*owner)->PreloadNext(addresses, index + 1, done, type);
        else if (done)
            done();
    });
}

void AddressedAssetProvider::Release(std::string_view address) {
    if (address.empty()) return;
    if (auto it = loadHandles.find(address); it != loadHandles.end()) {
        loadHandles.erase(it);
        AssetStore::Release(address);
    }
    // Checked as well, not instead: of two loads of the address, the store may have delivered one
    // and the resources the other.
    if (auto it = resourceHolds.find(address); it != resourceHolds.end()) {
        resourceHolds.erase(it);
        AssetStore::Release(resourcesPrefix + std::string(address));
    }
    if (auto it = cache.find(address); it != cache.end()) cache.erase(it);
}

void AddressedAssetProvider::Dispose() {
    if (isDisposed) return;
    isDisposed = true;
    ReleaseHolds();
}

void AddressedAssetProvider::ReleaseHolds() {
    for (const auto& address : loadHandles) AssetStore::Release(address);
    for (const auto& address : resourceHolds) AssetStore::Release(resourcesPrefix + address);
    // Emptying the sets keeps a destructor that follows Dispose from giving a hold back twice.
    loadHandles.clear();
    resourceHolds.clear();
    cache.clear();
}
