// Described fields to and from JSON, as templates and settings assets use them.
// Rule: reading is strict: an unknown key or a value of the wrong type throws an AssetError that names the file
// and the key, so a broken template is found at once.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Scene/Fields.h"

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a read needs besides the JSON: the file for messages, and where reference fields wait to be resolved.
struct FieldReadContext {
    std::string file;
    struct PendingRef {
        Fields::RefAccess access;
        std::string path;  // from the template's root; "." is the root itself
        std::string key;
    };
    std::vector<PendingRef> refs;
};

namespace TemplateFields {

// Sets the described fields from a JSON object; keys the description lacks are errors. The skipped key, when given,
// is no field: neither read nor an error (a template's component keeps its "type" beside its fields).
void Read(const nlohmann::ordered_json& object, const std::function<void(Fields&)>& describe, FieldReadContext& context,
          const std::string& keyPath = "", const char* skipKey = nullptr);

// Writes the described fields as a JSON object; references as paths relative to root.
nlohmann::ordered_json Write(const std::function<void(Fields&)>& describe, const SceneObject* root = nullptr);

// Reads a described record from a JSON text, as a settings asset; throws AssetError naming the file.
template <class T>
void ReadRecord(const nlohmann::ordered_json& object, T& record, const std::string& file) {
    FieldReadContext context{file, {}};
    Read(
        object, [&record](Fields& f) { record.Describe(f); }, context);
}

// A colour from "#rrggbb", "#rrggbbaa", a palette name, or [r, g, b(, a)] in 0..1.
bool ParseColor(const nlohmann::ordered_json& value, Color& out);

// The named palette of the asset folder's Palette.json; read on first use and again when the folder changes.
bool PaletteColor(const std::string& name, Color& out);

}  // namespace TemplateFields
