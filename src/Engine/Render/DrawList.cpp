/*
 * Reorders the caller's pointers to blended draws in place; the draws themselves stay untouched.
 */
#include "Engine/Render/DrawList.h"

#include <algorithm>

void SortBlended(std::vector<const DrawItem*>& items, Vec3 eye) {
    auto distance = [&](const DrawItem* item) {
        return glm::length(Vec3(item->transform * Vec4(item->mesh->bounds.Center(), 1)) - eye);
    };
    // Stable, so draws equal in queue, place and distance keep the order they came in.
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem* a, const DrawItem* b) {
        if (a->material->queue != b->material->queue) return a->material->queue < b->material->queue;
        if (a->sortingPlace != b->sortingPlace) return a->sortingPlace < b->sortingPlace;
        return distance(a) > distance(b);
    });
}
