// The debug saves on the device: export the current save, log where the saves are, import an archive of the
// import folder, and save to or load from one of nine slots. It builds its own controls in code inside a scroll
// view's content, so its template needs nothing but that.
// Rule: the file work is never re-entered; a message closes the cheats panel first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Ref.h"
#include "Engine/Scene/Component.h"

class Button;
class Dropdown;
class Label;
class RectTransform;

class DebugSaveManagerPanel : public Component {
public:
    static constexpr const char* ContentPath = "Scroll View/Viewport/Content";
    static constexpr const char* NoZipsOption = "(no zips in DebugSaves)";

    void Describe(Fields& fields) override;

    void RefreshImportList();
    void RefreshSlotLabels();
    void RefreshSlotStatusLabel();
    int GetSelectedSlot() const;
    std::optional<std::filesystem::path> GetSelectedImportPath() const;

    void OnExportTap();
    void OnImportTap();
    void OnOpenFolderTap();
    void OnSaveSlotTap();
    void OnLoadSlotTap();

    Ref<RectTransform> contentRoot;
    Ref<Button> exportButton, importButton, openFolderButton, saveSlotButton, loadSlotButton;
    Ref<Dropdown> importFileDropdown, slotDropdown;
    Ref<Label> slotStatusText;
    std::vector<std::filesystem::path> importPaths;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void EnsureBuilt();
    void BuildUi(RectTransform& content);
    void OnSlotChanged(int);
    bool busy = false;
};
