/*
 * Moves described fields between JSON and C++ objects in both directions. A type's describe
 * function names its fields to a Fields object: given a Reader it fills them from a node, given a
 * Writer it puts them into one, so both directions follow one description. Nested records and list
 * elements get a reader or writer of their own, with a longer key path for messages. References
 * are not resolved here when reading; they are left in the context for the template to assign.
 * Colours may also come from a palette cached per asset folder.
 */
#include "Engine/Assets/TemplateFields.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Scene/SceneObject.h"

using Json = nlohmann::ordered_json;

namespace {

std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// The palette as read from an asset folder.
struct LoadedPalette {
    std::filesystem::path root;
    std::map<std::string, Color> colors;
};

// The palette of the asset folder in use: read on first use, and again once the folder changes.
std::map<std::string, Color>& Palette() {
    static std::optional<LoadedPalette> loaded;
    if (!loaded || loaded->root != AssetPaths::Root()) {
        loaded.emplace();
        loaded->root = AssetPaths::Root();
        auto& palette = loaded->colors;
        if (auto text = AssetPaths::ReadText("Palette.json")) {
            Json document = Json::parse(*text, nullptr, false);
            if (document.is_object())
                for (auto& [name, value] : document.items()) {
                    Color c;
                    // An entry that is not a valid hex colour is left out without an error, and
                    // its name then counts as unknown.
                    if (value.is_string() && Color::TryParseHex(value.get<std::string>(), c)) palette[name] = c;
                }
        }
    }
    return loaded->colors;
}

// Reads the fields of one node and remembers which keys were claimed. A field whose key is missing
// keeps the value it had, which is how defaults work.
class Reader : public Fields {
public:
    // skip: a key of the node that is no field (a component's "type"): never read, never reported.
    Reader(const Json& node, FieldReadContext& context, std::string keyPath, const char* skip = nullptr)
        : node(node), context(context), keyPath(std::move(keyPath)), skip(skip ? skip : "") {
        if (node.is_object()) {
            // The ordered object is a vector of pairs underneath, so entries can be addressed by
            // index and each mark belongs to a position.
            entries = &static_cast<const Json::object_t::Container&>(node.get_ref<const Json::object_t&>());
            // A node with 70 keys uses the 64 inline bits and 6 extra marks, so index 70 - 1 = 69
            // is extra mark 5. Smaller nodes need no allocation for marks.
            if (entries->size() > InlineMarks) moreMarks.resize(entries->size() - InlineMarks);
        }
    }

    // Fails on any key that no field claimed.
    void CheckAllKeysUsed() {
        if (!entries) {
            for (auto& [key, _] : node.items()) Fail(key, "is not a field of this type");
            return;
        }
        for (size_t i = 0; i < entries->size(); ++i)
            if (!Marked(i) && !IsSkipped((*entries)[i].first)) Fail((*entries)[i].first, "is not a field of this type");
    }

    void Bool(const char* name, bool& value) override {
        if (const Json* v = Take(name)) {
            if (!v->is_boolean()) Fail(name, "must be true or false");
            value = v->get<bool>();
        }
    }
    void Int(const char* name, int64_t& value) override {
        if (const Json* v = Take(name)) {
            if (v->is_number_integer())
                value = v->get<int64_t>();
            else if (v->is_number_float() &&
                     v->get<double>() == static_cast<double>(static_cast<int64_t>(v->get<double>())))
                value = static_cast<int64_t>(v->get<double>());
            else
                Fail(name, "must be a whole number");
        }
    }
    void Float(const char* name, double& value) override {
        if (const Json* v = Take(name)) {
            if (!v->is_number()) Fail(name, "must be a number");
            value = v->get<double>();
        }
    }
    void String(const char* name, std::string& value) override {
        if (const Json* v = Take(name)) {
            if (!v->is_string()) Fail(name, "must be text");
            value = v->get<std::string>();
        }
    }
    void Floats(const char* name, float* values, int count) override {
        const Json* v = Take(name);
        if (!v) return;
        // Four floats given as anything but a list are taken as a colour, so text such as a
        // palette name works here.
        if (count == 4 && !v->is_array()) {
            Color c;
            if (!TemplateFields::ParseColor(*v, c))
                Fail(name, "must be a colour: \"#rrggbb\", a palette name or a list");
            values[0] = c.r, values[1] = c.g, values[2] = c.b, values[3] = c.a;
            return;
        }
        // A colour may leave out alpha; vectors must be whole.
        if (!v->is_array() || (v->size() != static_cast<size_t>(count) && !(count == 4 && v->size() == 3)))
            Fail(name, fmt::format("must be a list of {} numbers", count));
        // The loop runs over the list's size and not count, so a colour given as [1, 0, 0] leaves
        // the fourth value as it was.
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) Fail(name, "must hold only numbers");
            values[i] = (*v)[i].get<float>();
        }
    }
    void Record(const char* name, const std::function<void(Fields&)>& describe) override {
        const Json* v = Take(name);
        if (!v) return;
        if (!v->is_object()) Fail(name, "must be an object");
        // The nested read has no key to skip and checks its own keys, so an unknown key inside the
        // record fails with the record's path in front.
        TemplateFields::Read(*v, describe, context, Join(keyPath, name));
    }
    void List(const char* name, const ListAccess& list) override {
        const Json* v = Take(name);
        if (!v) return;
        if (!v->is_array()) Fail(name, "must be a list");
        // The size is set first so that each element has a place to be read into; elements beyond
        // the JSON list's length go.
        list.resize(v->size());
        for (size_t i = 0; i < v->size(); ++i) {
            // Field methods look a value up by name, but a list element has none. Each element is
            // therefore wrapped in an object with the single key "item", which must live as long
            // as its reader.
            Json wrapper = Json::object();
            wrapper["item"] = (*v)[i];
            Reader element(wrapper, context, Join(keyPath, fmt::format("{}[{}]", name, i)));
            list.element(element, "item", i);
        }
    }
    void Reference(const char* name, const RefAccess& ref) override {
        const Json* v = Take(name);
        if (!v) return;
        if (v->is_null()) {
            // An explicit null clears the field at once, while a missing key leaves it alone.
            ref.assign(nullptr);
            return;
        }
        if (!v->is_string()) Fail(name, "must be the path of an object in this template");
        // The named object may not exist yet, so the path waits in the context. The key path is
        // kept with it for an error found later.
        context.refs.push_back({ref, v->get<std::string>(), Join(keyPath, name)});
    }

private:
    // The value of the key, marked as claimed; none when the node lacks it. A field names its key once, so every
    // entry of the key is marked and the first one read, as a lookup by key finds it.
    const Json* Take(const char* name) {
        std::string_view wanted(name);
        if (!entries || IsSkipped(wanted)) return nullptr;
        const Json* found = nullptr;
        for (size_t i = 0; i < entries->size(); ++i) {
            if (std::string_view((*entries)[i].first) != wanted) continue;
            Mark(i);
            if (!found) found = &(*entries)[i].second;
        }
        return found;
    }

    bool IsSkipped(std::string_view key) const { return !skip.empty() && key == skip; }
    bool Marked(size_t i) const { return i < InlineMarks ? (inlineMarks >> i) & 1 : moreMarks[i - InlineMarks]; }
    void Mark(size_t i) {
        if (i < InlineMarks)
            inlineMarks |= uint64_t{1} << i;
        else
            moreMarks[i - InlineMarks] = true;
    }

    [[noreturn]] void Fail(const std::string& key, const std::string& problem) {
        // "item" is only the wrapper's key, so it is left out of the message: the third element of
        // "sizes" is reported as "sizes[2]".
        std::string where = key == "item" && !keyPath.empty() ? keyPath : Join(keyPath, key);
        throw AssetError(fmt::format("{}: \"{}\" {}", context.file, where, problem));
    }

    static constexpr size_t InlineMarks = 64;

    // The node and the context are held by reference and skip views the caller's text, so none of
    // them may go before the reader does.
    const Json& node;
    FieldReadContext& context;
    std::string keyPath;
    std::string_view skip;
    const Json::object_t::Container* entries = nullptr;  // the node's entries in order, when it is an object
    uint64_t inlineMarks = 0;                            // which of the first 64 keys a field claimed
    std::vector<bool> moreMarks;                         // and of the keys after them
};

// The path is built from the target upwards: for an object Ok under Panel under the root it gives
// "Panel/Ok". When the root is null or not an ancestor, the walk ends at the topmost object and
// the path includes its name.
std::string RelativePath(const SceneObject* root, const SceneObject* target) {
    if (!target) return {};
    if (target == root) return ".";
    std::string path = target->Name();
    for (const SceneObject* o = target->Parent(); o && o != root; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
}

// Puts each described field into the output under its name. It takes values by non-const reference
// because Fields is shared with reading, but changes none of them.
class Writer : public Fields {
public:
    Writer(Json& out, const SceneObject* root) : out(out), root(root) {}

    void Bool(const char* name, bool& value) override { out[name] = value; }
    void Int(const char* name, int64_t& value) override { out[name] = value; }
    void Float(const char* name, double& value) override { out[name] = value; }
    void String(const char* name, std::string& value) override { out[name] = value; }
    // A colour comes out as a list of four numbers, even if it was read from hex text or a palette
    // name.
    void Floats(const char* name, float* values, int count) override {
        Json list = Json::array();
        for (int i = 0; i < count; ++i) list.push_back(values[i]);
        out[name] = list;
    }
    void Record(const char* name, const std::function<void(Fields&)>& describe) override {
        out[name] = TemplateFields::Write(describe, root);
    }
    void List(const char* name, const ListAccess& list) override {
        Json items = Json::array();
        for (size_t i = 0; i < list.size(); ++i) {
            // The same "item" wrapper as in reading; only the value inside it goes into the list.
            Json wrapper = Json::object();
            Writer element(wrapper, root);
            list.element(element, "item", i);
            items.push_back(wrapper["item"]);
        }
        out[name] = items;
    }
    void Reference(const char* name, const RefAccess& ref) override {
        SceneObject* target = ref.target();
        out[name] = target ? Json(RelativePath(root, target)) : Json(nullptr);
    }

private:
    Json& out;
    const SceneObject* root;
};

}  // namespace

namespace TemplateFields {

// The unknown-key check comes last because describe is what claims the keys. It is skipped when
// describe throws, so the first bad field is the one reported.
void Read(const Json& object, const std::function<void(Fields&)>& describe, FieldReadContext& context,
          const std::string& keyPath, const char* skipKey) {
    Reader reader(object, context, keyPath, skipKey);
    describe(reader);
    reader.CheckAllKeysUsed();
}

Json Write(const std::function<void(Fields&)>& describe, const SceneObject* root) {
    Json out = Json::object();
    Writer writer(out, root);
    describe(writer);
    return out;
}

bool ParseColor(const Json& value, Color& out) {
    if (value.is_string()) {
        auto text = value.get<std::string>();
        // Hex is tried before the palette, so a palette name that also parses as hex text is never
        // looked up.
        if (Color::TryParseHex(text, out)) return true;
        return PaletteColor(text, out);
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so [0.5, 0.5, 0.5] gives an opaque grey.
        float channels[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return false;
            channels[i] = value[i].get<float>();
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    return false;
}

bool PaletteColor(const std::string& name, Color& out) {
    auto& palette = Palette();
    auto it = palette.find(name);
    // An unknown name leaves out untouched.
    if (it == palette.end()) return false;
    out = it->second;
    return true;
}

}  // namespace TemplateFields
