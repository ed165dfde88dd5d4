// Holds the application's static content (feature requirements, rewards, market offers, products, battle pass,
// VIP and notebook configuration). It is the first feature of the first pass, so the content exists before any
// other feature initialises.
// Rule: the content is built once per run, however many passes initialise the feature; none after disposal.
#pragma once

#include <memory>

#include "App/Data/StaticAppData.h"
#include "App/Features/AppFeature.h"

class StaticDataFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Keeps the registry on every pass; builds the content on the first.
    void Initialize(IAppFeatureProvider& features) override;
    void Dispose() override;

    // None before initialisation and after disposal.
    const StaticAppData* staticAppData() const { return content.get(); }

private:
    std::unique_ptr<StaticAppData> content;
    IAppFeatureProvider* features = nullptr;
};
