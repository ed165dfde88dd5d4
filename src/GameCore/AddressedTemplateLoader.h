// Loads object templates that are not interface windows (construction stages, world details, wall passages, story
// actors) by address or by an asset reference, with a process-wide cache, three attempts per load, a parallel
// preload whose failures only warn, and a release of everything when the play session ends.
// Rules: main thread only. Templates handed out are released by ReleaseAll and are not to be used afterwards; a
// failed preload leaves no entry, so the first real load runs its three attempts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Assets/Template.h"
#include "Engine/Scene/Fields.h"

// A reference to one template, set in a template or a settings asset.
struct AssetReference {
    std::string address;

    void Describe(Fields& fields) { fields("address", address); }

    // Whether it names a well-formed address.
    bool RuntimeKeyIsValid() const;
    // The template's stable id as text: the key under which the loader caches it.
    std::string AssetGuid() const;
};

namespace AddressedTemplateLoader {

inline constexpr int MaxLoadAttempts = 3;

using Loaded = std::function<void(std::shared_ptr<const Template>)>;

// A blocking load: the cached template, or up to three attempts; null for an empty address or after three failures.
std::shared_ptr<const Template> Load(std::string_view address);
std::shared_ptr<const Template> Load(const AssetReference* reference);

// An asynchronous load; onLoaded (which may be empty) hears the template, or null. A cached or empty address is
// answered before the call returns.
void LoadAsync(std::string_view address, Loaded onLoaded);
void LoadAsync(const AssetReference* reference, Loaded onLoaded);

// Loads every new address at once, one attempt each, and calls done when all have finished; failures only warn.
void PreloadAllAsync(const std::vector<std::string>& addresses, std::function<void()> done);
void PreloadAllAsync(const std::vector<AssetReference>& references, std::function<void()> done);

// Gives back every cached template and empties the cache.
void ReleaseAll();

// Whether the key (an address, or a reference's id) is cached.
bool IsCached(std::string_view key);

}  // namespace AddressedTemplateLoader
