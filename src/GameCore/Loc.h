// The translation wrapper every text of the game goes through: a term goes in, the current language's text comes
// out, and labels bound through Apply follow language changes by themselves.
// Numbers in a formatted text take the language's decimal mark.
// Rules: a missing or empty translation shows the term itself, and an empty term shows nothing. The localisation
// service is plugged in at start-up and must outlive its use here (unplug it with null before it goes).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Engine/Core/Event.h"
#include "Engine/Core/Format.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Fields.h"
#include "Engine/Ui/Label.h"

class Localization;

namespace Loc {

// The service that translates; without one every term shows as itself.
void SetService(Localization* service);
Localization* Service();

// The translation of the term in the current language, or the term itself.
std::string Get(std::string_view term);
// Get(term) as a pattern filled with the arguments; the unformatted text without arguments or when they do not fit.
std::string Format(std::string_view term, std::span<const FormatArg> args);
template <class... Args>
std::string Format(std::string_view term, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return Format(term, std::span<const FormatArg>(list, sizeof...(Args)));
}

// The current language's decimal mark, its text of "common/decimal_mark" ("," in German); "." without one.
std::string DecimalMark();
// A pattern of code's own (not a term) filled with the arguments, numbers with the current language's decimal mark;
// the pattern itself when they do not fit.
std::string Figures(std::string_view pattern, std::span<const FormatArg> args);
template <class... Args>
std::string Figures(std::string_view pattern, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return Figures(pattern, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Binds the label to the producer (adding the binding when missing) and sets its text now; nothing without a label.
void Apply(Label* label, std::function<std::string()> producer);

// Raised after the language changed; bindings listen here.
Event<>& OnLanguageChanged();

}  // namespace Loc

// Keeps a label's text in the current language: re-runs its producer on every language change while enabled.
// A template sets only the term, which stands for a producer that translates it.
class LocBinding : public Component {
public:
    void Describe(Fields& fields) override { fields("term", term); }

    // Replaces the producer and applies it.
    void Bind(std::function<std::string()> next);
    // Sets the label's text from the producer; finds the label on its own object when it has none yet.
    void Apply();

    Ref<Label> label;
    std::function<std::string()> producer;
    std::string term;  // translated when there is no producer

protected:
    void OnEnable() override;
    void OnDisable() override;
};
