// Loading a scene by address: every object that is not persistent goes, then the scene file's objects come.
// A scene file is {"objects": [template nodes...]}; each node may extend a template like any other.
#pragma once

#include <string_view>

namespace SceneLoader {

// False, with an error logged, when the scene is missing or broken; the old objects are gone either way.
bool Load(std::string_view address);

}  // namespace SceneLoader
