// A views pool for interface tests: a view is an empty object with a rect named after its address; released views
// are parked inactive and handed out again. It counts what was made, so a test can tell reuse from creation.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/ViewsPool.h"

class FakeViewsPool : public IViewsPool {
public:
    SceneObject* Take(const std::string& address) override {
        ++taken[address];
        auto& parked = free[address];
        while (!parked.empty()) {
            SceneObject* view = parked.back().Get();
            parked.pop_back();
            if (!view) continue;
            view->SetActive(true);
            return view;
        }
        ++created[address];
        SceneObject* view = make ? make(address) : nullptr;
        if (!view) {
            view = SceneObject::Create(address);
            view->AddComponent<RectTransform>();
        }
        return view;
    }
    void Release(const std::string& address, SceneObject* view) override {
        ++released[address];
        view->SetActive(false);
        view->SetParent(nullptr, false);
        free[address].push_back(view);
    }
    void Dispose() override {}

    // Live views taken under the address and not given back.
    int Outstanding(const std::string& address) { return taken[address] - released[address]; }

    std::function<SceneObject*(const std::string&)> make;  // builds a new view; a plain rect when empty
    std::map<std::string, int> taken, released, created;
    std::map<std::string, std::vector<Ref<SceneObject>>> free;
};
