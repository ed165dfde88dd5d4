/*
 * Keeps one process-wide table of content loaders, runs them over a fresh record on request, and
 * separately turns item ids into resource types.
 */
#include "App/Data/StaticAppData.h"

#include <charconv>
#include <map>

namespace MockStaticAppData {

namespace {
std::map<ContentPart, Loader>& Loaders() {
    // Built on first use, so a loader can be set even during another file's static initialisation.
    static std::map<ContentPart, Loader> loaders;
    return loaders;
}
}  // namespace

void SetLoader(ContentPart part, Loader loader) { Loaders()[part] = std::move(loader); }

StaticAppData Create() {
    StaticAppData data;
    for (auto part : {ContentPart::Unlocks, ContentPart::MarketOffers, ContentPart::Products, ContentPart::BattlePass,
                      ContentPart::Vip, ContentPart::Notebook}) {
        auto found = Loaders().find(part);
        // An empty function counts as no loader, since calling it would throw
        // std::bad_function_call.
        if (found != Loaders().end() && found->second) found->second(data);
    }
    return data;
}

}  // namespace MockStaticAppData

namespace PricedItemResolver {

bool TryResolveGameResource(const std::string& itemId, GameResourceType& type) {
    type = GameResourceType::Iron;
    if (itemId.empty()) return false;
    if (auto named = ParseResourceType(itemId)) {
        type = *named;
        return true;
    }
    int number = -1;
    auto [end, error] = std::from_chars(itemId.data(), itemId.data() + itemId.size(), number);
    // The number must span the whole id: "0" passes, "0x" stops early and "-1" is out of range,
    // leaving Iron with false.
    if (error != std::errc() || end != itemId.data() + itemId.size() || number < 0 || number >= GameResourceTypeCount)
        return false;
    type = static_cast<GameResourceType>(number);
    return true;
}

}  // namespace PricedItemResolver
