// Where game code gets its assets: templates, textures, sounds, each named by an address. A provider remembers what
// it loaded, so a second request for an address costs nothing; an empty address gives the substitute "Error".
// Rules: a missing asset is not an error: the load warns and gives null, and the caller tests for it. Asynchronous
// results arrive on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "Engine/Assets/Template.h"
#include "Vantle/Core/Utils.h"

class IAssetProvider : public IDisposable {
public:
    // The asset of the address as a T, or null.
    template <class T>
    std::shared_ptr<const T> Load(std::string_view address) {
        return std::static_pointer_cast<const T>(LoadAny(typeid(T), address));
    }
    // The same, delivered to done later on the main thread (at once when cached).
    template <class T>
    void LoadAsync(std::string_view address, std::function<void(std::shared_ptr<const T>)> done) {
        LoadAnyAsync(typeid(T), address, [done = std::move(done)](std::shared_ptr<const void> asset) {
            if (done) done(std::static_pointer_cast<const T>(asset));
        });
    }
    // Fills the cache with the assets (templates unless told otherwise) one after another, then calls done.
    void PreloadAsync(std::vector<std::string> addresses, std::function<void()> done,
                      std::type_index type = typeid(Template)) {
        PreloadAnyAsync(std::move(addresses), std::move(done), type);
    }
    virtual bool IsCached(std::string_view address) const = 0;
    // Forgets the address and gives back what was held for it.
    virtual void Release(std::string_view address) = 0;

protected:
    virtual std::shared_ptr<const void> LoadAny(std::type_index type, std::string_view address) = 0;
    virtual void LoadAnyAsync(std::type_index type, std::string_view address,
                              std::function<void(std::shared_ptr<const void>)> done) = 0;
    virtual void PreloadAnyAsync(std::vector<std::string> addresses, std::function<void()> done,
                                 std::type_index type) = 0;
};

namespace AssetProviderExtensions {

// The template of the address through the provider; null without a provider.
std::shared_ptr<const Template> GetTemplate(IAssetProvider* provider, std::string_view address);

}  // namespace AssetProviderExtensions

// Object templates by path.
class ITemplateProvider : public IDisposable {
public:
    virtual std::shared_ptr<const Template> GetTemplate(std::string_view path) = 0;
};

// A template provider over an asset provider, which it neither owns nor disposes.
class AssetProviderTemplateAdapter : public ITemplateProvider {
public:
    explicit AssetProviderTemplateAdapter(IAssetProvider* assetProvider) : assetProvider(assetProvider) {}

    std::shared_ptr<const Template> GetTemplate(std::string_view path) override {
        return AssetProviderExtensions::GetTemplate(assetProvider, path);
    }
    void Dispose() override {}

private:
    IAssetProvider* assetProvider;
};
