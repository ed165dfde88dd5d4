/*
 * Loads templates through one process-wide cache shared by the blocking, asynchronous and preload
 * paths. Each public call turns its argument into a Target, whose cache key is the address itself
 * or, for a reference, the template's id as text. A cached template is answered at once; otherwise
 * the asset store is asked, and Store records the result together with the store's hold on it.
 * Failures are never cached, so a later call tries again. ReleaseAll gives the holds back.
 */
#include "GameCore/AddressedTemplateLoader.h"

#include <fmt/format.h>

#include <map>
#include <set>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Vantle/Core/DebugUtils.h"

bool AssetReference::RuntimeKeyIsValid() const { return AssetPaths::IsValid(address); }

std::string AssetReference::AssetGuid() const { return std::to_string(Template::IdOf(address)); }

namespace AddressedTemplateLoader {

namespace {

// A cached template with the store address whose hold it keeps.
struct Handle {
    // Kept beside the asset because the cache key may be an id, while the store's IsLoaded and
    // Release calls here go by address.
    std::string address;
    std::shared_ptr<const Template> asset;
};

// The transparent comparator lets TryGetCached search with a string_view without building a
// string.
std::map<std::string, Handle, std::less<>>& Cache() {
    static std::map<std::string, Handle, std::less<>> cache;
    return cache;
}

// What a load works on: the key it caches under and the address it loads from.
struct Target {
    std::string key;
    std::string address;
};

// A cached template, unless the asset store has been reset since it was loaded: the store then no longer holds it,
// and a template of the old store (read from another asset folder, perhaps) is not handed out again.
std::shared_ptr<const Template> TryGetCached(std::string_view key) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    if (!AssetStore::IsLoaded<Template>(it->second.address)) {
        // The entry is dropped without a Release, since the store no longer holds that address.
        cache.erase(it);
        return nullptr;
    }
    return it->second.asset;
}

// Keeps the template and the store's hold on it; an entry it replaces gives its own hold back.
void Store(const Target& target, std::shared_ptr<const Template> asset) {
    // Overlapping asynchronous loads of one key can both arrive here; the second gives back the
    // first one's hold, so the single entry stands for a single hold.
    auto& cache = Cache();
    if (auto it = cache.find(target.key); it != cache.end()) AssetStore::Release(it->second.address);
    cache.insert_or_assign(target.key, Handle{target.address, std::move(asset)});
}

std::shared_ptr<const Template> LoadBlocking(const Target& target) {
    if (auto cached = TryGetCached(target.key)) return cached;
    for (int attempt = 1; attempt <= MaxLoadAttempts; ++attempt) {
        if (auto asset = AssetStore::Load<Template>(target.address)) {
            Store(target, asset);
            return asset;
        }
        // The last failure skips this warning, as the error below reports it.
        if (attempt < MaxLoadAttempts)
            DebugUtils::LogWarning(
                fmt::format("AddressedTemplateLoader: load attempt {}/{} failed for '{}' - retrying.", attempt,
                            MaxLoadAttempts, target.key));
    }
    DebugUtils::LogError(
        fmt::format("AddressedTemplateLoader: failed to load '{}' after {} attempts.", target.key, MaxLoadAttempts));
    return nullptr;
}

// Target is captured by value because the callback may run after the caller's Target is gone. Each
// failure starts the next attempt from inside the callback, so attempts run one after another, 1
// to 3, and onLoaded hears one answer: the first success or null after the third failure.
void LoadAsyncAttempt(const Target& target, int attempt, Loaded onLoaded) {
    AssetStore::LoadAsync<Template>(target.address, [target, attempt, onLoaded = std::move(onLoaded)](
                                                        const std::shared_ptr<const Template>& asset) {
        if (asset) {
            Store(target, asset);
            if (onLoaded) onLoaded(asset);
            return;
        }
        if (attempt < MaxLoadAttempts) {
            DebugUtils::LogWarning(
                fmt::format("AddressedTemplateLoader: async load attempt {}/{} failed for '{}' - retrying.", attempt,
                            MaxLoadAttempts, target.key));
            LoadAsyncAttempt(target, attempt + 1, onLoaded);
            return;
        }
        DebugUtils::LogError(fmt::format("AddressedTemplateLoader: failed to load '{}' after {} attempts.", target.key,
                                         MaxLoadAttempts));
        if (onLoaded) onLoaded(nullptr);
    });
}

void LoadAsyncTarget(const Target& target, Loaded onLoaded) {
    if (auto cached = TryGetCached(target.key)) {
        if (onLoaded) onLoaded(cached);
        return;
    }
    LoadAsyncAttempt(target, 1, std::move(onLoaded));
}

// Opens with the quote that closes the one put before the key in both preload warnings.
const char* retryNote = "' - will retry on the first real Load()/LoadAsync() call instead.";

// One attempt; calls finished whatever happens.
void PreloadOneAsync(const Target& target, const std::function<void()>& finished) {
    try {
        AssetStore::LoadAsync<Template>(
            target.address, [target, finished](const std::shared_ptr<const Template>& asset) {
                if (asset)
                    Store(target, asset);
                else
                    DebugUtils::LogWarning("AddressedTemplateLoader: preload failed for '" + target.key + retryNote);
                finished();
            });
    } catch (const std::exception& e) {
        // A throw from starting the load is counted as a finished target; otherwise the batch's
        // count would never reach zero and done would not run.
        DebugUtils::LogWarning("AddressedTemplateLoader: preload threw for '" + target.key + retryNote + " " +
                               e.what());
        finished();
    }
}

void PreloadTargets(const std::vector<Target>& targets, std::function<void()> done) {
    if (targets.empty()) {
        if (done) done();
        return;
    }
    // The count is shared by all callbacks and set to the full number before the first load
    // starts, so a load answered inside its own call cannot end the batch early. With three
    // targets it goes 3, 2, 1, 0 and done runs on the last step.
    auto remaining = std::make_shared<size_t>(targets.size());
    auto finished = [remaining, done = std::move(done)] {
        if (--*remaining == 0 && done) done();
    };
    for (const Target& target : targets) PreloadOneAsync(target, finished);
}

// A template loaded both by address and by reference gets two entries under different keys, each
// with its own hold.
Target ByReference(const AssetReference& reference) { return {reference.AssetGuid(), reference.address}; }

}  // namespace

std::shared_ptr<const Template> Load(std::string_view address) {
    if (address.empty()) return nullptr;
    return LoadBlocking({std::string(address), std::string(address)});
}

std::shared_ptr<const Template> Load(const AssetReference* reference) {
    if (!reference || !reference->RuntimeKeyIsValid()) return nullptr;
    return LoadBlocking(ByReference(*reference));
}

void LoadAsync(std::string_view address, Loaded onLoaded) {
    if (address.empty()) {
        if (onLoaded) onLoaded(nullptr);
        return;
    }
    LoadAsyncTarget({std::string(address), std::string(address)}, std::move(onLoaded));
}

void LoadAsync(const AssetReference* reference, Loaded onLoaded) {
    if (!reference || !reference->RuntimeKeyIsValid()) {
        if (onLoaded) onLoaded(nullptr);
        return;
    }
    LoadAsyncTarget(ByReference(*reference), std::move(onLoaded));
}

void PreloadAllAsync(const std::vector<std::string>& addresses, std::function<void()> done) {
    std::set<std::string, std::less<>> seen;
    std::vector<Target> targets;
    for (const std::string& address : addresses) {
        // The duplicate test comes last, so only addresses that will be loaded enter the set. With
        // "b" cached, the list "a", "", "a", "b" leaves one target, "a". If nothing is left, done
        // runs before the call returns.
        if (address.empty() || TryGetCached(address) || !seen.insert(address).second) continue;
        targets.push_back({address, address});
    }
    PreloadTargets(targets, std::move(done));
}

void PreloadAllAsync(const std::vector<AssetReference>& references, std::function<void()> done) {
    std::set<std::string, std::less<>> seen;
    std::vector<Target> targets;
    for (const AssetReference& reference : references) {
        if (!reference.RuntimeKeyIsValid()) continue;
        Target target = ByReference(reference);
        // Duplicates are judged by the id key, the same one the cache uses.
        if (TryGetCached(target.key) || !seen.insert(target.key).second) continue;
        targets.push_back(std::move(target));
    }
    PreloadTargets(targets, std::move(done));
}

void ReleaseAll() {
    // The entries are moved out first, so the shared cache is already empty while the holds are
    // given back; the explicit clear is needed because a moved-from map has no guaranteed content.
    auto cache = std::move(Cache());
    Cache().clear();
    for (auto& [key, handle] : cache) AssetStore::Release(handle.address);
}

// Also drops an entry that the store has since lost, so asking can change the cache. A template
// loaded by reference is found only under its id text.
bool IsCached(std::string_view key) { return TryGetCached(key) != nullptr; }

}  // namespace AddressedTemplateLoader
