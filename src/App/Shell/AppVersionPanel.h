// The small overlay label with the application's version and build number, for support and testing. The root
// creates it once from the template "AppVersionPanel" on the layer over the HUD and under the windows.
// Rule: the text is built again each time the label is enabled: "v." + version + "." + build number.
#pragma once

#include <string>

#include "Engine/Core/Ref.h"
#include "Vantle/Engine/Ui/UiElement.h"

class Label;

namespace AppInfo {

// The application's version, the one constant the saves compare.
std::string Version();
// The build number: a constant of the build on this platform.
std::string BuildNumber();

}  // namespace AppInfo

class AppVersionPanel : public UiElement {
public:
    void Describe(Fields& fields) override;

    // "v.1.0.0.7" for version 1.0.0 and build number 7.
    static std::string LabelText();

    Ref<Label> buildNumberLabel;

protected:
    void OnEnable() override;
};
