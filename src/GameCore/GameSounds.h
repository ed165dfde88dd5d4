// The game's sounds in the world as play asks for them: one-shots at a point and named loops that follow an object.
// The audio feature implements it; play holds it as an optional pointer and plays nothing without one.
// Rule: a loop is known by its sound id alone, so at most one loop of an id plays at a time.
#pragma once

#include <string>

#include "Engine/Core/Math.h"

class SceneObject;

class IGameSounds {
public:
    virtual ~IGameSounds() = default;
    // A one-shot at this scene position; nothing for an unknown id.
    virtual void PlayWorldSound(const std::string& soundId, Vec3 scenePosition) = 0;
    // Starts the loop of the id on the object; nothing when that id already loops or the object is missing.
    virtual void StartLoopingWorldSound(const std::string& soundId, SceneObject* transform) = 0;
    // Stops the loop of the id; nothing when none plays.
    virtual void StopLoopingWorldSound(const std::string& soundId) = 0;
};
