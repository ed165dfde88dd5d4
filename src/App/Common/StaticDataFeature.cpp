/*
 * Creates the static content on the first initialisation and frees it on disposal, while the
 * registry pointer is renewed on every pass.
 */
#include "App/Common/StaticDataFeature.h"

#include "App/Features/AppFeatureProvider.h"

REGISTER_COMPONENT(StaticDataFeature);

namespace {

[[maybe_unused]] const bool known = (AppFeatureProvider::RegisterKnownType<StaticDataFeature>(), true);

}  // namespace

void StaticDataFeature::Initialize(IAppFeatureProvider& registry) {
    features = &registry;
    // Stopping here on a repeated pass keeps pointers from staticAppData() valid until disposal.
    if (!VantleBehaviour::Initialize()) return;
    content = std::make_unique<StaticAppData>(MockStaticAppData::Create());
}

void StaticDataFeature::Dispose() {
    if (IsDisposed()) return;
    VantleBehaviour::Dispose();
    content.reset();
    features = nullptr;
}
