/*
 * Keeps loaded assets in one cache keyed by normalised address and C++ type, and counts the holds
 * on each. Blocking and queued loads both end in LoadAny, which looks in the cache, runs the
 * loader of the type and keeps only what succeeded. Queued requests wait for CompletePending,
 * which Install adds to the AfterRoutines stage of the frame. Everything shares one static State
 * without a lock, so calls belong on one thread.
 */
#include "Engine/Assets/AssetStore.h"

#include <deque>
#include <map>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

namespace {

struct Entry {
    std::shared_ptr<void> asset;
    // Raised by each successful load and lowered by Release. It is separate from the pointer's use
    // count, so an entry stays cached after callers drop their pointers.
    int holds = 0;
};

struct Request {
    std::type_index type;
    std::string address;
    std::function<void(std::shared_ptr<const void>)> done;
};

struct State {
    std::map<std::type_index, AssetStore::Loader> loaders;
    std::map<std::pair<std::string, std::type_index>, Entry> cache;  // ordered, so iteration never depends on pointers
    std::deque<Request> queue;
    int systemId = 0;
};

State& S() {
    static State state;
    return state;
}

void AddBuiltInLoaders() {
    auto& loaders = S().loaders;
    loaders[typeid(TextAsset)] = [](const std::string& address) -> std::shared_ptr<void> {
        auto text = AssetPaths::ReadText(address);
        if (!text) return nullptr;
        return std::make_shared<TextAsset>(TextAsset{std::move(*text)});
    };
    loaders[typeid(Template)] = [](const std::string& address) -> std::shared_ptr<void> {
        auto text = AssetPaths::ReadText(address);
        if (!text) return nullptr;
        // The cache stores pointers to non-const void, so the const comes off here; LoadAny puts
        // it back on what it returns.
        return std::const_pointer_cast<Template>(Template::Parse(address, *text));
    };
}

bool EnsureLoaders() {
    static bool added = (AddBuiltInLoaders(), true);
    return added;
}

}  // namespace

void AssetStore::RegisterLoader(std::type_index type, Loader loader) {
    // The built-in loaders go in first, so a loader registered here for TextAsset or Template
    // replaces the built-in one instead of being overwritten later.
    EnsureLoaders();
    S().loaders[type] = std::move(loader);
}

std::shared_ptr<const void> AssetStore::LoadAny(std::type_index type, std::string_view address) {
    EnsureLoaders();
    // "Ui/Shop" and "Ui/Shop.json" normalise to the same key, so they share one entry and one hold
    // count.
    auto normal = AssetPaths::Normalize(address);
    if (!normal) return nullptr;
    auto& s = S();
    auto key = std::make_pair(*normal, type);
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        ++it->second.holds;
        return it->second.asset;
    }
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error("[Assets] no loader for the type of \"{}\"", *normal);
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(*normal);
    } catch (const std::exception& e) {
        Log::Error("[Assets] {}", e.what());
        return nullptr;
    }
    // A failure is not cached, so the next load of the address runs the loader again.
    if (!asset) return nullptr;
    s.cache[key] = {asset, 1};
    return asset;
}

void AssetStore::LoadAnyAsync(std::type_index type, std::string_view address,
                              std::function<void(std::shared_ptr<const void>)> done) {
    S().queue.push_back({type, std::string(address), std::move(done)});
}

bool AssetStore::IsLoadedAny(std::type_index type, std::string_view address) {
    auto normal = AssetPaths::Normalize(address);
    return normal && S().cache.contains(std::make_pair(*normal, type));
}

SceneObject* AssetStore::Instantiate(std::string_view address, SceneObject* parent) {
    // This load adds a hold that is not given back here, so the template stays cached for further
    // instances until it is released.
    auto tmpl = Load<Template>(address);
    if (!tmpl) return nullptr;
    try {
        return tmpl->Instantiate(parent);
    } catch (const std::exception& e) {
        Log::Error("[Assets] {}", e.what());
        return nullptr;
    }
}

void AssetStore::InstantiateAsync(std::string_view address, SceneObject* parent,
                                  std::function<void(SceneObject*)> done) {
    Ref<SceneObject> parentRef = parent;
    // When the load completes, parentRef alone cannot tell a parent that was destroyed from one
    // that was never given. Without this flag the instance of a destroyed parent would be built at
    // the scene's root.
    bool hadParent = parent != nullptr;
    std::string name(address);
    LoadAsync<Template>(address,
                        [name, parentRef, hadParent, done = std::move(done)](const std::shared_ptr<const Template>& t) {
                            SceneObject* instance = nullptr;
                            // A parent that went away meanwhile gets no instance.
                            if (t && (!hadParent || parentRef.Alive())) {
                                try {
                                    instance = t->Instantiate(parentRef.Get());
                                } catch (const std::exception& e) {
                                    Log::Error("[Assets] {}", e.what());
                                }
                            }
                            if (done) done(instance);
                        });
}

void AssetStore::Release(std::string_view address) {
    auto normal = AssetPaths::Normalize(address);
    if (!normal) return;
    auto& cache = S().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        // The count is lowered only when the address matches, as && stops before it otherwise. A
        // text and a template loaded under one address each lose one hold.
        if (it->first.first == *normal && --it->second.holds <= 0)
            it = cache.erase(it);
        else
            ++it;
    }
}

size_t AssetStore::ReleaseUnreferenced() {
    auto& cache = S().cache;
    // A use count of 1 is the cache's own pointer.
    size_t dropped = std::erase_if(cache, [](const auto& item) { return item.second.asset.use_count() == 1; });
    if (dropped > 0) Log::Info("[Assets] released {} unreferenced assets", dropped);
    return dropped;
}

void AssetStore::CompletePending() {
    auto& queue = S().queue;
    while (!queue.empty()) {
        // The request leaves the queue before its callback runs, because the callback may queue
        // more; the loop then reaches those too.
        Request request = std::move(queue.front());
        queue.pop_front();
        auto asset = LoadAny(request.type, request.address);
        Scene::Guard("asset load completion", [&] {
            if (request.done) request.done(asset);
        });
    }
}

// Requests still queued are dropped without their callbacks being called.
void AssetStore::Reset() {
    auto& s = S();
    s.cache.clear();
    s.queue.clear();
}

void AssetStore::Install() {
    EnsureLoaders();
    S().systemId = Scene::AddSystem(FrameStage::AfterRoutines, 0, [] { CompletePending(); });
}
