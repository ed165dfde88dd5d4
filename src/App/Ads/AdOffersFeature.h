// The timed ad deals as other features meet them.
#pragma once

#include "App/Features/AppFeature.h"

class AdOffersFeature : public VantleBehaviour, public IAppFeature {
public:
    using VantleBehaviour::Initialize;

    // Developer tools: shows a deal at once, whatever its timers.
    virtual void ForceShowOffer() = 0;
};
