/*
 * Turns template text into a tree with no "extends" left, and builds scene objects from that tree.
 * Parse does the merging once through Resolve, so Instantiate only walks the finished tree and can
 * run many times. Building takes two passes: Build creates objects and components and collects
 * reference fields in the context, then Instantiate resolves those paths once all objects exist.
 * Errors are thrown as they are found, and Instantiate destroys the partial instance before
 * passing them on.
 */
#include "Engine/Assets/Template.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/AssetStore.h"
#include "Engine/Scene/Layers.h"
#include "Engine/Scene/Scene.h"

using Json = nlohmann::ordered_json;

namespace {

// Build rejects a node with a key outside this list, so a new node key must be added here as well
// as read there.
const char* const nodeKeys[] = {"name",     "extends", "active",     "layer",   "position",
                                "rotation", "scale",   "components", "children"};

[[noreturn]] void Fail(const std::string& file, const std::string& key, const std::string& problem) {
    throw AssetError(fmt::format("{}: \"{}\" {}", file, key, problem));
}

void MergeInto(Json& base, const Json& over);

// Components match by type and by their count among those of the same type; children match by name.
void MergeComponents(Json& base, const Json& over) {
    // With a base of Label, Image, Label and an override of Label, Label, the second override has
    // occurrence 1 and so lands on the base's third component. A third Label in the override would
    // find no match and be appended.
    for (const Json& component : over) {
        std::string type = component.value("type", "");
        int occurrence = 0;
        for (const Json& earlier : over) {
            if (&earlier == &component) break;
            if (earlier.value("type", "") == type) ++occurrence;
        }
        Json* match = nullptr;
        int seen = 0;
        for (Json& existing : base)
            if (existing.value("type", "") == type && seen++ == occurrence) {
                // The pointer is used before anything is appended to base, as growing the list
                // could move its elements.
                match = &existing;
                break;
            }
        // Fields are replaced whole: a list or record in the override takes the place of the
        // base's value and is not merged into it.
        if (match)
            for (auto& [key, value] : component.items()) (*match)[key] = value;
        else
            base.push_back(component);
    }
}

void MergeChildren(Json& base, const Json& over) {
    for (const Json& child : over) {
        auto match = std::find_if(base.begin(), base.end(), [&](const Json& existing) {
            // A child without a name matches nothing and is appended. When several base children
            // share the name, the first one takes the override.
            return child.contains("name") && existing.value("name", "") == child.value("name", "");
        });
        if (match != base.end())
            MergeInto(*match, child);
        else
            base.push_back(child);
    }
}

void MergeInto(Json& base, const Json& over) {
    for (auto& [key, value] : over.items()) {
        // The base has already been merged by Resolve, so the key must not come back into the
        // result.
        if (key == "extends") continue;
        if (key == "components" && value.is_array() && base.contains(key))
            MergeComponents(base[key], value);
        else if (key == "children" && value.is_array() && base.contains(key))
            MergeChildren(base[key], value);
        else
            base[key] = value;
    }
}

// Replaces every "extends" of the node and its children by the merged base, guarding against cycles.
Json Resolve(const Json& node, const std::string& file, std::vector<std::string>& chain, const std::string& key) {
    // The chain holds the addresses being resolved from the outermost file down to this one, and
    // key is the node's path for error messages, empty at the top of a file.
    if (!node.is_object()) Fail(file, key, "must be an object");
    Json result;
    std::string extendsKey = key.empty() ? "extends" : key + ".extends";
    if (auto it = node.find("extends"); it != node.end()) {
        if (!it->is_string()) Fail(file, extendsKey, "must be an address");
        auto baseAddress = AssetPaths::Normalize(it->get<std::string>());
        if (!baseAddress) Fail(file, extendsKey, "is not a valid address");
        if (std::find(chain.begin(), chain.end(), *baseAddress) != chain.end())
            Fail(file, extendsKey, "makes a cycle of templates");
        // The base is read straight from its file, so it neither enters the store's cache nor
        // takes a hold there.
        auto text = AssetPaths::ReadText(*baseAddress);
        if (!text) Fail(file, extendsKey, fmt::format("names a missing template \"{}\"", *baseAddress));
        Json base = Json::parse(*text, nullptr, false);
        if (base.is_discarded()) Fail(*baseAddress, "", "is not valid JSON");
        chain.push_back(*baseAddress);
        // The base is resolved fully, with its own file name for errors, before the node is laid
        // over it. A over B over C therefore merges B into C first, then A into the result.
        result = Resolve(base, *baseAddress, chain, "");
        // Popping makes the chain a path and not a list of everything seen, so two siblings may
        // extend the same template.
        chain.pop_back();
        MergeInto(result, node);
    } else {
        result = node;
    }
    if (auto it = result.find("children"); it != result.end()) {
        if (!it->is_array()) Fail(file, key.empty() ? "children" : key + ".children", "must be a list");
        // This runs after the merge, so it also resolves children that the node added to its base.
        // Children that came from the base have no "extends" left and pass through unchanged.
        for (size_t i = 0; i < it->size(); ++i)
            (*it)[i] = Resolve((*it)[i], file, chain, fmt::format("{}children[{}]", key.empty() ? "" : key + ".", i));
    }
    return result;
}

Vec3 ReadVec3(const Json& node, const char* key, Vec3 fallback, const std::string& file, const std::string& where) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
        Fail(file, where + key, "must be a list of 3 numbers");
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// The where text is a prefix such as "children[0]." that goes before a key in messages. The root
// comes back by reference, so the caller has it even when a later step throws.
SceneObject* Build(const Json& node, SceneObject* parent, const std::string& file, const std::string& where,
                   FieldReadContext& context, SceneObject*& root) {
    for (auto& [key, _] : node.items())
        if (std::find(std::begin(nodeKeys), std::end(nodeKeys), key) == std::end(nodeKeys))
            Fail(file, where + key, "is not a key of a template node");
    std::string name = node.value("name", "Object");
    if (!node.value("name", Json("")).is_string()) Fail(file, where + "name", "must be text");
    SceneObject* object = SceneObject::Create(name, parent);
    // Only the outermost call finds this null. It is set before anything else can fail, so that
    // Instantiate can destroy what was built.
    if (!root) root = object;

    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) Fail(file, where + "active", "must be true or false");
        object->SetActive(it->get<bool>());
    }
    if (auto it = node.find("layer"); it != node.end()) {
        // A value that is neither text nor a whole number becomes -1 and fails the range check
        // below, which accepts 0 to 31.
        int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>())
                                    : (it->is_number_integer() ? it->get<int>() : -1);
        if (layer < 0 || layer > 31) Fail(file, where + "layer", "is not a known layer");
        object->SetLayer(layer);
    }
    object->SetLocalPosition(ReadVec3(node, "position", Vec3{0}, file, where));
    object->SetLocalEulerAngles(ReadVec3(node, "rotation", Vec3{0}, file, where));
    object->SetLocalScale(ReadVec3(node, "scale", Vec3{1}, file, where));

    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) Fail(file, where + "components", "must be a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& entry = (*it)[i];
            std::string key = fmt::format("{}components[{}]", where, i);
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                Fail(file, key, "must be an object with a \"type\"");
            std::string type = entry["type"].get<std::string>();
            Component* component = object->AddComponent(type);
            if (!component) Fail(file, key + ".type", fmt::format("names an unknown component \"{}\"", type));
            TemplateFields::Read(
                entry, [component](Fields& f) { component->Describe(f); }, context, key, "type");
        }
    }
    // Components are added before the children exist, which is why reference fields are only
    // collected here and resolved later.
    if (auto it = node.find("children"); it != node.end())
        for (size_t i = 0; i < it->size(); ++i)
            Build((*it)[i], object, file, fmt::format("{}children[{}].", where, i), context, root);
    return object;
}

// Keeps hooks waiting while an instance is built, and lets them run once it is whole (or gone).
struct BuildGuard {
    SceneObject* root = nullptr;
    BuildGuard() { Scene::SuspendHooks(); }
    ~BuildGuard() { Scene::ResumeHooks(root); }
};

}  // namespace

// Defined here because the header only declares the JSON type ahead, and deleting the tree needs
// the full type.
Template::~Template() = default;

uint32_t Template::IdOf(const std::string& address) {
    // FNV-1a over the normalised address.
    std::string normal = AssetPaths::Normalize(address).value_or(address);
    uint32_t hash = 2166136261u;
    // Unsigned bytes keep characters above 127 from being sign-extended, and the multiplication
    // wraps at 32 bits, so the result is the same on every platform.
    for (unsigned char c : normal) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::shared_ptr<const Template> Template::Parse(const std::string& address, const std::string& text) {
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) throw AssetError(fmt::format("{}: is not valid JSON", address));
    // The chain starts with the template's own address, so a template that extends itself,
    // directly or through others, is found as a cycle.
    std::vector<std::string> chain{AssetPaths::Normalize(address).value_or(address)};
    // The constructor is private, so make_shared could not call it.
    auto result = std::shared_ptr<Template>(new Template());
    result->address = address;
    result->id = IdOf(address);
    result->tree = std::make_unique<Json>(Resolve(document, address, chain, ""));
    return result;
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
    FieldReadContext context{address, {}};
    SceneObject* root = nullptr;
    {
        // The guard's scope closes before the return, so hooks resume with the finished root
        // before the caller gets it.
        BuildGuard pause;
        try {
            Build(*tree, parent, address, "", context, root);
            for (auto& ref : context.refs) {
                SceneObject* target = ref.path == "." ? root : root->Find(ref.path);
                if (!target) Fail(address, ref.key, fmt::format("names no object \"{}\" in this template", ref.path));
                if (!ref.access.assign(target))
                    Fail(address, ref.key, fmt::format("\"{}\" has no component of the field's type", ref.path));
            }
        } catch (...) {
            // Built objects are still without hooks, so nothing of the broken instance ever runs.
            if (root) SceneObject::Destroy(root);
            throw;
        }
        // Set only on success. After a throw the guard resumes hooks with a null root, by which
        // time the partial instance has been destroyed.
        pause.root = root;
    }
    return root;
}
