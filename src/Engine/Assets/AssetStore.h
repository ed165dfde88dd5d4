// The address store: assets by address, loaded blocking or asynchronously, cached per address and type until
// every holder has released them. Kinds of asset register a loader for their C++ type; templates and texts are
// built in, the renderer and the audio add models, textures and clips.
// Rules: an asynchronous load completes on the main thread in the frame's load-completion pass, and a load started
// by another's completion completes in the same pass, so a chain of preloads costs one frame. A missing address
// gives null and logs nothing (the caller reports it); a broken asset logs an error naming its file and key.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "Engine/Assets/Template.h"

class SceneObject;

// A whole text file as an asset.
struct TextAsset {
    std::string text;
};

class AssetStore {
public:
    // Makes the asset of an address, null when it is missing; throws AssetError when it is broken.
    using Loader = std::function<std::shared_ptr<void>(const std::string& address)>;

    static void RegisterLoader(std::type_index type, Loader loader);

    // Loads at once and holds the asset until Release; null when missing or broken.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view address) {
        return std::static_pointer_cast<const T>(LoadAny(typeid(T), address));
    }

    // Loads in the next load-completion pass and then calls done on the main thread (with null on failure).
    template <class T>
    static void LoadAsync(std::string_view address, std::function<void(std::shared_ptr<const T>)> done) {
        LoadAnyAsync(typeid(T), address, [done = std::move(done)](std::shared_ptr<const void> asset) {
            if (done) done(std::static_pointer_cast<const T>(asset));
        });
    }

    // Whether the asset is already in the cache.
    template <class T>
    static bool IsLoaded(std::string_view address) {
        return IsLoadedAny(typeid(T), address);
    }

    // Builds an instance of a template under the parent; null when the template is missing or broken.
    static SceneObject* Instantiate(std::string_view address, SceneObject* parent = nullptr);
    static void InstantiateAsync(std::string_view address, SceneObject* parent, std::function<void(SceneObject*)> done);

    // Gives back one hold of every type loaded under the address; the cache drops it at the last.
    static void Release(std::string_view address);
    // Drops every cached asset that no one but the cache still holds a pointer to, whatever its hold count (when
    // memory runs low); a later load reads it again. Gives how many were dropped.
    static size_t ReleaseUnreferenced();

    // Completes queued asynchronous loads, also those queued meanwhile; the scene runs it once a frame.
    static void CompletePending();
    // Forgets the cache and the queue; the loaders stay, as they belong to their types.
    static void Reset();
    // Joins the frame; called once at start.
    static void Install();

    // The untyped forms of Load and LoadAsync, for providers that pass the type along at run time.
    static std::shared_ptr<const void> LoadAny(std::type_index type, std::string_view address);
    static void LoadAnyAsync(std::type_index type, std::string_view address,
                             std::function<void(std::shared_ptr<const void>)> done);

private:
    static bool IsLoadedAny(std::type_index type, std::string_view address);
};
