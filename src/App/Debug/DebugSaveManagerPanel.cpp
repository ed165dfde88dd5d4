/*
 * Builds a column of controls for exporting, importing and slot-saving the game state, and passes
 * the taps on to DebugSaveService. EnsureBuilt creates the controls once, from creation or the
 * first enabling that finds the content object; the lists are refilled on start and on each
 * enabling. Import positions are resolved through importPaths, slot positions by adding one. The
 * export, import, save and load handlers share the busy flag, so none of them starts while another
 * is running.
 */
#include "App/Debug/DebugSaveManagerPanel.h"

#include <fmt/format.h>

#include <algorithm>

#include "App/Debug/DebugSaveService.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Ui/Control.h"
#include "Engine/Ui/Dropdown.h"
#include "Engine/Ui/Graphic.h"
#include "Engine/Ui/Label.h"
#include "Engine/Ui/Layout.h"
#include "Engine/Ui/RectTransform.h"
#include "Vantle/Engine/Ui/Windows/StandardWindows.h"

REGISTER_COMPONENT(DebugSaveManagerPanel);

namespace {

constexpr Color TextGrey{0.15f, 0.15f, 0.15f, 1};

// The console is closed first because its sheet lies over the windows and would hide the message.
// It closes even when there is no window service to show the text.
void ShowMessage(const std::string& caption, const std::string& text) {
    DebugSaveService::CloseDebugConsoleIfOpen();
    if (StandardWindows* windows = StandardWindows::Instance()) windows->ShowMessageWindow(caption, text, {}, "");
}

// The parent must not be null, as the new object takes over its layer. The RectTransform added
// here is what lets callers fetch that component without a null test.
SceneObject* MakeUiObject(const std::string& name, SceneObject* parent) {
    SceneObject* object = SceneObject::Create(name, parent);
    object->SetLayer(parent->Layer());
    object->AddComponent<RectTransform>();
    return object;
}

// Minimum and preferred height are equal, so the column's layout group neither squeezes the row
// nor asks for more. It adds a new LayoutElement, so call it once per object.
void FixHeight(SceneObject* object, float height) {
    auto& element = object->AddComponent<LayoutElement>();
    element.minHeight = element.preferredHeight = height;
}

// Returns the new label so the caller can set its text at once, as MakeButton does, or keep it to
// change later, as the slot status does.
Label& AddText(SceneObject* object, float size, TextAlign align, Color color) {
    auto& label = object->AddComponent<Label>();
    label.fontSize = size;
    label.align = align;
    label.verticalAlign = TextVerticalAlign::Middle;
    label.color = color;
    return label;
}

// A button named after its label without blanks, plus "Button".
Button* MakeButton(RectTransform& content, const std::string& text) {
    // "Open Saves Folder" gives an object called "OpenSavesFolderButton", while the caption keeps
    // its blanks.
    std::string name = text;
    std::erase(name, ' ');
    SceneObject* object = MakeUiObject(name + "Button", &content.Object());
    auto& image = object->AddComponent<UiImage>();
    image.color = {0.92f, 0.92f, 0.92f, 1};
    auto& button = object->AddComponent<Button>();
    button.targetGraphic = &image;
    FixHeight(object, 56);
    SceneObject* caption = MakeUiObject("Text", object);
    caption->GetComponent<RectTransform>()->Stretch();
    AddText(caption, 26, TextAlign::Center, TextGrey).SetText(text);
    return &button;
}

// The engine's dropdown builds its list when it opens, so it needs only its caption here.
Dropdown* MakeDropdown(RectTransform& content, const std::string& name) {
    SceneObject* object = MakeUiObject(name, &content.Object());
    auto& image = object->AddComponent<UiImage>();
    image.color = {0.85f, 0.85f, 0.85f, 1};
    auto& dropdown = object->AddComponent<Dropdown>();
    dropdown.targetGraphic = &image;
    dropdown.listColor = {0.95f, 0.95f, 0.95f, 1};
    dropdown.itemTextColor = TextGrey;
    dropdown.itemHeight = 40;
    dropdown.itemFontSize = 20;
    FixHeight(object, 56);
    SceneObject* caption = MakeUiObject("Label", object);
    auto* rect = caption->GetComponent<RectTransform>();
    rect->Stretch();
    // Inset 12 on the left, 28 on the right (the arrow's room) and 4 above and below.
    rect->SetSizeDelta({-40, -8});
    // Narrowing by 40 takes 20 from each side; moving 8 to the left then turns that into 12 on the
    // left and 28 on the right. The height loses 8, which is 4 above and 4 below.
    rect->SetAnchoredPosition({-8, 0});
    dropdown.captionText = &AddText(caption, 22, TextAlign::Left, TextGrey);
    return &dropdown;
}

}  // namespace

void DebugSaveManagerPanel::Describe(Fields& fields) {
    fields("contentRoot", contentRoot)("exportButton", exportButton)("importButton", importButton)(
        "openFolderButton", openFolderButton)("importFileDropdown", importFileDropdown)("slotDropdown", slotDropdown)(
        "slotStatusText", slotStatusText)("saveSlotButton", saveSlotButton)("loadSlotButton", loadSlotButton);
}

void DebugSaveManagerPanel::OnCreate() { EnsureBuilt(); }

// A template makes its children after the components of their parent, so the first enabling builds what creation
// could not see yet.
void DebugSaveManagerPanel::EnsureBuilt() {
    // A content root wired in the template wins; the lookup by path runs only while none is set.
    // If it finds nothing, the method leaves everything as it is and a later call tries again.
    if (!contentRoot)
        if (SceneObject* content = Object().Find(ContentPath)) contentRoot = content->GetComponent<RectTransform>();
    // The export button doubles as the mark that the controls exist. Once it is set, further calls
    // build nothing, so the controls are not duplicated on each enabling.
    if (!exportButton && contentRoot) BuildUi(*contentRoot);
}

void DebugSaveManagerPanel::BuildUi(RectTransform& content) {
    // Clears whatever the content object held before. The loop runs over a copy of the child list,
    // so destroying a child cannot disturb the iteration.
    for (SceneObject* child : std::vector<SceneObject*>(content.Object().Children())) SceneObject::Destroy(child);
    auto* layout = content.Object().GetComponent<VerticalLayoutGroup>();
    // An existing layout group or size fitter is reused and only its settings are overwritten, so
    // the object does not end up with two of them.
    if (!layout) layout = &content.Object().AddComponent<VerticalLayoutGroup>();
    layout->padding = {8, 8, 8, 8};
    layout->spacing = 8;
    layout->childAlignment = ChildAlignment::UpperCenter;
    layout->controlWidth = layout->controlHeight = true;
    layout->expandWidth = true;
    layout->expandHeight = false;
    auto* fitter = content.Object().GetComponent<ContentSizeFitter>();
    if (!fitter) fitter = &content.Object().AddComponent<ContentSizeFitter>();
    // The content grows to the sum of its rows. Seven rows of 56, the status line of 28, seven
    // gaps of 8 and 16 of padding make 392 + 28 + 56 + 16 = 492.
    fitter->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    fitter->horizontalFit = ContentSizeFitter::Fit::Unconstrained;

    // The order of creation is the order in the column, from top to bottom.
    exportButton = MakeButton(content, "Export Save");
    openFolderButton = MakeButton(content, "Open Saves Folder");
    importFileDropdown = MakeDropdown(content, "ImportZipDropdown");
    importButton = MakeButton(content, "Import Save");
    slotDropdown = MakeDropdown(content, "SlotDropdown");
    SceneObject* status = MakeUiObject("SlotStatus", &content.Object());
    FixHeight(status, 28);
    slotStatusText = &AddText(status, 22, TextAlign::Left, {1, 1, 1, 1});
    saveSlotButton = MakeButton(content, "Save to Slot");
    loadSlotButton = MakeButton(content, "Load Slot");
    // Plain numbers stand in until RefreshSlotLabels replaces them with the service's labels.
    std::vector<std::string> slots;
    for (int i = 1; i <= DebugSaveService::SlotCount; ++i) slots.push_back(std::to_string(i));
    slotDropdown->SetOptions(std::move(slots));
}

// Building comes first, because both refreshes return early without their dropdowns. Refilling on
// each enabling picks up zips and slots that changed while the panel was hidden.
void DebugSaveManagerPanel::OnEnable() {
    EnsureBuilt();
    RefreshImportList();
    RefreshSlotLabels();
}

void DebugSaveManagerPanel::OnStart() {
    if (Button* b = exportButton.Get()) b->onClick.Subscribe(this, &DebugSaveManagerPanel::OnExportTap);
    if (Button* b = importButton.Get()) b->onClick.Subscribe(this, &DebugSaveManagerPanel::OnImportTap);
    if (Button* b = openFolderButton.Get()) b->onClick.Subscribe(this, &DebugSaveManagerPanel::OnOpenFolderTap);
    if (Button* b = saveSlotButton.Get()) b->onClick.Subscribe(this, &DebugSaveManagerPanel::OnSaveSlotTap);
    if (Button* b = loadSlotButton.Get()) b->onClick.Subscribe(this, &DebugSaveManagerPanel::OnLoadSlotTap);
    if (Dropdown* d = slotDropdown.Get()) d->onValueChanged.Subscribe(this, &DebugSaveManagerPanel::OnSlotChanged);
    RefreshImportList();
    RefreshSlotLabels();
}

void DebugSaveManagerPanel::OnDestroy() {
    for (const auto& button : {exportButton, importButton, openFolderButton, saveSlotButton, loadSlotButton})
        if (Button* b = button.Get()) b->onClick.UnsubscribeAll(this);
}

// The position passed in is not needed: the label reads the selection from the dropdown again
// through GetSelectedSlot.
void DebugSaveManagerPanel::OnSlotChanged(int) { RefreshSlotStatusLabel(); }

void DebugSaveManagerPanel::RefreshImportList() {
    Dropdown* dropdown = importFileDropdown.Get();
    if (!dropdown) return;
    importPaths.clear();
    std::vector<std::string> options;
    for (const auto& path : DebugSaveService::ListImportZips()) {
        importPaths.push_back(path);
        options.push_back(path.filename().string());
    }
    // The placeholder goes only into the visible options. importPaths stays empty, and that is how
    // GetSelectedImportPath knows there is nothing to import.
    if (options.empty()) options.push_back(NoZipsOption);
    dropdown->SetOptions(std::move(options));
    dropdown->SetValue(0, false);
}

void DebugSaveManagerPanel::RefreshSlotLabels() {
    Dropdown* dropdown = slotDropdown.Get();
    if (!dropdown) return;
    // Remembers the pick before the labels are replaced, so a refresh after saving leaves the same
    // slot selected. Without options there is no pick to keep, and the first slot is used.
    int index = dropdown->options.empty() ? 0 : dropdown->Value();
    std::vector<std::string> labels;
    for (int slot = 1; slot <= DebugSaveService::SlotCount; ++slot)
        labels.push_back(DebugSaveService::FormatSlotLabel(slot));
    dropdown->SetOptions(std::move(labels));
    dropdown->SetValue(std::clamp(index, 0, DebugSaveService::SlotCount - 1), false);
    RefreshSlotStatusLabel();
}

void DebugSaveManagerPanel::RefreshSlotStatusLabel() {
    if (Label* status = slotStatusText.Get()) status->SetText(DebugSaveService::FormatSlotLabel(GetSelectedSlot()));
}

// Dropdown positions start at 0 and slots at 1, so position 0 is slot 1. The result stays between
// 1 and SlotCount, and is 1 when there is no dropdown.
int DebugSaveManagerPanel::GetSelectedSlot() const {
    Dropdown* dropdown = slotDropdown.Get();
    return dropdown ? std::clamp(dropdown->Value() + 1, 1, DebugSaveService::SlotCount) : 1;
}

// Works by position, so importPaths must keep the order of the options filled in by
// RefreshImportList.
std::optional<std::filesystem::path> DebugSaveManagerPanel::GetSelectedImportPath() const {
    Dropdown* dropdown = importFileDropdown.Get();
    if (!dropdown || importPaths.empty()) return std::nullopt;
    return importPaths[std::clamp(dropdown->Value(), 0, static_cast<int>(importPaths.size()) - 1)];
}

void DebugSaveManagerPanel::OnExportTap() {
    if (busy) return;
    busy = true;
    std::filesystem::path path;
    std::string error;
    // Failure can arrive as a returned text or as an exception. Both end up in the same string, so
    // the busy flag is cleared and the error reported in one place; an empty string means success.
    try {
        error = DebugSaveService::ExportToNewFile(path);
    } catch (const std::exception& e) {
        error = e.what();
    }
    busy = false;
    if (!error.empty()) {
        Log::Error("[DebugSave] Export failed: {}", error);
        ShowMessage("Export failed", error);
        return;
    }
    Log::Info("[DebugSave] Exported to {}", path.string());
    std::string shown = path.string();
    // A path such as "Download/a.zip" is replaced by a longer text for the message window only;
    // the log line above keeps the plain path.
    if (shown.starts_with("Download/"))
        shown = "Saved to phone Downloads:\n" + shown + "\n\nAlso in app DebugSaves (see Console log).";
    ShowMessage("Export OK", shown);
    // Lists the zips again, so a file just exported into the import folder can be picked without
    // reopening the panel.
    RefreshImportList();
}

void DebugSaveManagerPanel::OnOpenFolderTap() { DebugSaveService::RevealDebugSavesFolder(); }

void DebugSaveManagerPanel::OnImportTap() {
    if (busy) return;
    auto path = GetSelectedImportPath();
    if (!path) {
        // The folder is given as an absolute path, so the user can find it without knowing the
        // working directory.
        ShowMessage("Import", "No zip in DebugSaves. Export on device or copy a .zip into:\n" +
                                  std::filesystem::absolute(DebugSaveService::ImportFolder()).string());
        return;
    }
    busy = true;
    try {
        DebugSaveService::ImportFromFile(*path);
    } catch (const std::exception& e) {
        // A thrown error goes to the log only; unlike an export, an import opens no message window
        // here.
        Log::Error("[DebugSave] Import failed: {}", e.what());
    }
    busy = false;
}

void DebugSaveManagerPanel::OnSaveSlotTap() {
    if (busy) return;
    int slot = GetSelectedSlot();
    busy = true;
    std::string error;
    try {
        error = DebugSaveService::SaveToSlot(slot);
    } catch (const std::exception& e) {
        error = e.what();
    }
    busy = false;
    if (!error.empty()) {
        Log::Error("[DebugSave] Save slot {} failed: {}", slot, error);
        ShowMessage("Save slot failed", error);
        return;
    }
    // Refreshed before the message so that the slot's label and the status line reflect the new
    // save. The pick survives the refresh.
    RefreshSlotLabels();
    ShowMessage("Slot saved", fmt::format("Slot {}\n{}", slot, DebugSaveService::SlotPath(slot).string()));
}

void DebugSaveManagerPanel::OnLoadSlotTap() {
    if (busy) return;
    int slot = GetSelectedSlot();
    // An empty slot is answered before the busy flag is set, so this early return has nothing to
    // undo.
    if (!DebugSaveService::SlotExists(slot)) {
        ShowMessage("Load slot", fmt::format("Slot {} is empty", slot));
        return;
    }
    busy = true;
    try {
        DebugSaveService::LoadSlot(slot);
    } catch (const std::exception& e) {
        Log::Error("[DebugSave] Load slot {} failed: {}", slot, e.what());
    }
    busy = false;
}
