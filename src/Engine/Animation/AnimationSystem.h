// Joins animation to the frame: tweens, then animators, once a frame after the routines; and the asset loaders
// of animator assets and clips.
// Rule: Install at start-up (after AssetStore::Install); it is safe to call again, and tweens and animators also
// install it themselves when a fresh scene has dropped the frame's systems.
#pragma once

class Animator;

namespace AnimationSystem {

// Adds the frame systems (again, after a scene reset) and registers the asset loaders.
void Install();
// Installs when the frame systems are missing.
void EnsureInstalled();
// Registers the loaders of AnimationClip and AnimatorController with the asset store.
void RegisterLoaders();

// Animators join while enabled and advance in the order they joined.
void Join(Animator* animator);
void Leave(Animator* animator);

}  // namespace AnimationSystem
