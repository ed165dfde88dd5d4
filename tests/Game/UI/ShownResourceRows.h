// The rows a resources panel shows, read from the scene as a player sees them: the active rows under its container.
// Rule: read-only; a row given back to its pool has left the container or is inactive, so it is never counted.
#pragma once

#include <vector>

#include "Engine/Scene/SceneObject.h"
#include "Game/UI/HudPanels.h"

// The shown rows, top to bottom.
inline std::vector<ResourceItemPanel*> ShownResourceRows(const ResourcesPanel& panel) {
    std::vector<ResourceItemPanel*> rows;
    if (!panel.itemContainer) return rows;
    for (SceneObject* child : panel.itemContainer->Object().Children())
        if (auto* row = child->ActiveSelf() ? child->GetComponent<ResourceItemPanel>() : nullptr) rows.push_back(row);
    return rows;
}
