#include "Services/GamesService.h"

const char* GamesServiceStatusName(GamesServiceStatus status) {
    switch (status) {
        case GamesServiceStatus::Success: return "Success";
        case GamesServiceStatus::Canceled: return "Canceled";
        case GamesServiceStatus::InternalError: return "InternalError";
        case GamesServiceStatus::AuthenticationError: return "AuthenticationError";
        case GamesServiceStatus::NetworkError: return "NetworkError";
    }
    return "Unknown";
}

void DesktopGamesService::SilentSignIn(StatusCallback onDone) {
    if (onDone) onDone(GamesServiceStatus::InternalError);
}

void DesktopGamesService::InteractiveSignIn(StatusCallback onDone) {
    if (onDone) onDone(GamesServiceStatus::InternalError);
}

namespace GamesService {

namespace {
std::shared_ptr<IGamesService>& Current() {
    static std::shared_ptr<IGamesService> service;
    return service;
}
}  // namespace

IGamesService& Shared() {
    if (!Current()) Current() = std::make_shared<DesktopGamesService>();
    return *Current();
}

void SetShared(std::shared_ptr<IGamesService> service) { Current() = std::move(service); }

}  // namespace GamesService
