/*
 * Joins the two application constants into one text and writes it to the label whenever the panel
 * is enabled.
 */
#include "App/Shell/AppVersionPanel.h"

#include "App/AppVersion.h"
#include "Engine/Ui/Label.h"

REGISTER_COMPONENT(AppVersionPanel);

namespace AppInfo {

std::string Version() { return AppVersion; }

std::string BuildNumber() { return AppBuildNumber; }

}  // namespace AppInfo

void AppVersionPanel::Describe(Fields& fields) { fields("buildNumberLabel", buildNumberLabel); }

std::string AppVersionPanel::LabelText() { return "v." + AppInfo::Version() + "." + AppInfo::BuildNumber(); }

void AppVersionPanel::OnEnable() {
    // A panel with no label set shows nothing.
    if (buildNumberLabel) buildNumberLabel->SetText(LabelText());
}
