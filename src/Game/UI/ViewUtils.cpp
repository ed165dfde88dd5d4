/*
 * Implements the shared view helpers; those taking raw pointers accept null and then do nothing.
 */
#include "Game/UI/ViewUtils.h"

#include "Engine/Core/Format.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "GameCore/Loc.h"
#include "Vantle/Engine/ViewsPool.h"

namespace ViewUtils {

std::string FormatFigure(float value, bool isSupplier) {
    // A supplier's 12.34 reads "+12.3" and its 2.0 reads "+2", with the decimal digit dropped when
    // zero.
    return Loc::Figures(isSupplier ? "+{0:0.#}" : "{0:0.#}", value);
}

std::string OneDecimal(float value) { return Loc::Figures("{0:0.#}", value); }

void PlaceLast(SceneObject* view, SceneObject* container) {
    if (!view || !container) return;
    view->SetParent(container, false);
    // Makes the sibling order follow the order of calls, even for a view already under this
    // container.
    view->SetAsLastSibling();
}

void ReleaseToPool(IViewsPool* pool, const std::string& address, SceneObject* view) {
    if (pool && view && !view->IsDestroyed()) pool->Release(address, view);
}

void RebuildLayout(SceneObject* object) {
    if (!object) return;
    if (auto* rect = object->GetComponent<RectTransform>()) UiLayout::ForceRebuild(*rect);
}

}  // namespace ViewUtils
