/*
 * Looks terms up in the plugged-in service and passes its language event on through one static
 * relay. Bindings subscribe to the relay, not to the service, so the service can be swapped while
 * labels stay bound. A label's text is set when it is bound, when its binding is enabled and on
 * each forwarded event.
 */
#include "GameCore/Loc.h"

#include "Engine/Localization/Localization.h"
#include "Engine/Scene/SceneObject.h"

REGISTER_COMPONENT(LocBinding);

namespace Loc {

namespace {

// Owns the forwarding from the service's event to the bindings, so it can be taken off again.
struct Relay : Tracked {
    Localization* service = nullptr;
    Event<> changed;

    void Forward() { changed.Raise(); }
};

Relay& R() {
    static Relay relay;
    return relay;
}

}  // namespace

void SetService(Localization* service) {
    Relay& relay = R();
    // Leaving early for the same service keeps Forward from being subscribed twice.
    if (relay.service == service) return;
    if (relay.service) relay.service->onLanguageChanged.UnsubscribeAll(&relay);
    // Nothing is raised here, so labels already showing text keep it until the next language
    // change, bind or enable.
    relay.service = service;
    if (service) service->onLanguageChanged.Subscribe(&relay, &Relay::Forward);
}

Localization* Service() { return R().service; }

Event<>& OnLanguageChanged() { return R().changed; }

std::string Get(std::string_view term) {
    if (term.empty()) return {};
    Localization* service = R().service;
    std::optional<std::string> text = service ? service->Find(term) : std::nullopt;
    if (!text || text->empty()) return std::string(term);
    return *text;
}

std::string Format(std::string_view term, std::span<const FormatArg> args) {
    std::string text = Get(term);
    if (args.empty()) return text;
    return TextFormat::ApplyWithDecimalMark(text, args, DecimalMark()).value_or(text);
}

std::string DecimalMark() {
    constexpr std::string_view term = "common/decimal_mark";
    std::string mark = Get(term);
    // Get hands back the term itself when it finds no text, so equality means the language sets no
    // mark.
    return mark == term ? std::string(".") : mark;
}

std::string Figures(std::string_view pattern, std::span<const FormatArg> args) {
    return TextFormat::ApplyWithDecimalMark(pattern, args, DecimalMark()).value_or(std::string(pattern));
}

void Apply(Label* label, std::function<std::string()> producer) {
    if (!label) return;
    auto& binding = label->Object().GetOrAddComponent<LocBinding>();
    binding.label = label;
    binding.Bind(std::move(producer));
}

}  // namespace Loc

void LocBinding::Bind(std::function<std::string()> next) {
    producer = std::move(next);
    Apply();
}

void LocBinding::Apply() {
    // With neither a producer nor a term, the label's existing text is left alone.
    if (!producer && term.empty()) return;
    if (!label) label = Object().GetComponent<Label>();
    if (!label) return;
    if (!producer) {
        label->SetText(Loc::Get(term));
        return;
    }
    auto produce = producer;  // the producer may rebind this very label
    label->SetText(produce());
}

void LocBinding::OnEnable() {
    Loc::OnLanguageChanged().Subscribe(this, &LocBinding::Apply);
    // Language changes are not heard while disabled, so the text is brought up to date here.
    Apply();
}

void LocBinding::OnDisable() { Loc::OnLanguageChanged().Unsubscribe(this, &LocBinding::Apply); }
