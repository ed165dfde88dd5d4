// A stack of free objects with caller-supplied create, release and destroy actions and an optional size limit.
// Rule: release only what this pool made and only once; the pool notices only a second release in a row.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <vector>

#include "Vantle/Core/DebugUtils.h"
#include "Vantle/Core/Utils.h"

template <class T>
class ObjectPool : public IDisposable {
public:
    using Create = std::function<T()>;
    using Action = std::function<void(T&)>;

    // The most free objects kept; 0 or less means no limit.
    int poolLimit = 0;

    ObjectPool(Create createFunc, Action releaseAction)
        : createFunc(std::move(createFunc)), releaseAction(std::move(releaseAction)) {}
    // A poolLimit above 0 caps the free objects kept; the extra ones go to destroyAction.
    ObjectPool(Create createFunc, Action releaseAction, Action destroyAction, int poolLimit)
        : poolLimit(poolLimit),
          createFunc(std::move(createFunc)),
          releaseAction(std::move(releaseAction)),
          destroyAction(std::move(destroyAction)) {}

    // A free object, or a new one. Nothing is called on a free object on its way out.
    T Take() {
        if (!objectStack.empty()) {
            T element = std::move(objectStack.back());
            objectStack.pop_back();
            return element;
        }
        // Counted only once made, so a create that throws leaves the count as it was.
        T made = createFunc();
        ++countAll;
        return made;
    }

    // Gives an object back; beyond the limit it is destroyed instead.
    void Release(T element) {
        if (!objectStack.empty() && objectStack.back() == element) {
            DebugUtils::LogError("Internal error. Trying to destroy object that is already released to pool.");
            return;  // It is already free; storing it twice would hand it out twice.
        }
        if (poolLimit > 0 && static_cast<int>(objectStack.size()) >= poolLimit) {
            if (destroyAction) destroyAction(element);
            --countAll;
            return;
        }
        releaseAction(element);
        objectStack.push_back(std::move(element));
    }

    // Destroys every free object; without a destroy action, forgets them and the taken ones alike.
    void ClearAll() {
        if (destroyAction) {
            while (!objectStack.empty()) {
                T element = std::move(objectStack.back());
                objectStack.pop_back();
                destroyAction(element);
                --countAll;
            }
        } else {
            objectStack.clear();
            countAll = 0;
        }
    }

    // ClearAll, then a warning when taken objects are still out. The pool stays usable.
    void Dispose() override {
        ClearAll();
        if (countAll > 0)
            DebugUtils::LogWarning(fmt::format("Some objects not released properly in pool {}  ({})",
                                               DebugUtils::ShortTypeName(typeid(*this)), countAll));
    }

private:
    // The tests' view of a pool: the objects it made and has not destroyed, free or taken, and the free ones.
    friend struct ObjectPoolProbe;

    std::vector<T> objectStack;
    Create createFunc;
    Action releaseAction;
    Action destroyAction;
    int countAll = 0;
};
