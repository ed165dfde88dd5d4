/*
 * Writes JSON templates to the test's asset folder and checks what the store makes of them:
 * objects with their components and references, merged templates, errors, asynchronous loads and
 * what is released. A small component registered here describes its fields, which lets templates
 * set them by key. Loading goes through AssetStore, which keeps assets by address, so a test that
 * rewrites a file has to make the store forget it first. The last tests read palette colours and
 * records directly through TemplateFields, without an object.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "AssetFixture.h"
#include "Engine/Assets/AssetPaths.h"
#include "Engine/Assets/TemplateFields.h"
#include "Engine/Runtime/Engine.h"
#include "LogGuard.h"

namespace {

// The names given in Describe are the keys a template may use, and registration makes the type
// name known to the loader. Plain number, list, colour and the two kinds of reference are covered.
class Spinner : public Component {
public:
    float speed = 1;
    std::vector<int> steps;
    Ref<SceneObject> target;
    Ref<Spinner> partner;
    Color tint;
    // Set from OnCreate, so it records whether the reference already worked at that moment rather
    // than after Instantiate returned.
    bool createdWithTarget = false;

    void Describe(Fields& fields) override {
        fields("speed", speed)("steps", steps)("target", target)("partner", partner)("tint", tint);
    }

protected:
    // References are remapped before any hook runs.
    void OnCreate() override { createdWithTarget = target.Alive(); }
};
REGISTER_COMPONENT(Spinner);

}  // namespace

using Templates = AssetTest;

TEST_F(Templates, InstantiateRemapsInnerReferencesBeforeHooksRun) {
    Write("Spin.json", R"({"name": "Root", "components": [{"type": "Spinner", "speed": 2.5, "steps": [1, 2],
        "target": "Arm/Tip", "partner": "Arm", "tint": "#ff0000"}],
        "children": [{"name": "Arm", "position": [1, 0, 0], "components": [{"type": "Spinner"}],
                      "children": [{"name": "Tip", "active": false}]}]})");
    // Two copies of one template: the references of each must lead into its own tree, not into the
    // template or the other copy.
    for (int copy = 0; copy < 2; ++copy) {
        SceneObject* root = AssetStore::Instantiate("Spin");
        ASSERT_TRUE(root);
        auto* spinner = root->GetComponent<Spinner>();
        EXPECT_EQ(spinner->speed, 2.5f);
        EXPECT_EQ(spinner->steps, (std::vector<int>{1, 2}));
        EXPECT_EQ(spinner->target.Get(), root->Find("Arm/Tip"));
        // The JSON names the object Arm, but the field refers to a component, so the loader picks
        // the Spinner on that object.
        EXPECT_EQ(spinner->partner.Get(), root->Find("Arm")->GetComponent<Spinner>());
        EXPECT_EQ(spinner->tint, Color::Bytes(255, 0, 0));
        EXPECT_TRUE(spinner->createdWithTarget);
        EXPECT_FALSE(root->Find("Arm/Tip")->ActiveSelf());
    }
    // An address means the same template with or without its extension.
    EXPECT_EQ(Template::IdOf("Spin"), Template::IdOf("Spin.json"));
}

TEST_F(Templates, AnExtendingTemplateOverridesFieldsComponentsAndChildren) {
    Write("Ui/Base.json", R"({"name": "Base", "components": [{"type": "Spinner", "speed": 1, "steps": [9]}],
        "children": [{"name": "Icon", "position": [0, 1, 0]}, {"name": "Label"}]})");
    // Components are matched by type and children by name. What the derived file leaves out stays
    // as in the base: steps remains [9] and Icon keeps its y of 1. Extra matches nothing and is
    // added, so Icon, Label and Extra make three children.
    Write("Ui/Derived.json", R"({"extends": "Ui/Base", "name": "Derived",
        "components": [{"type": "Spinner", "speed": 4}],
        "children": [{"name": "Icon", "active": false}, {"name": "Extra"}]})");
    SceneObject* root = AssetStore::Instantiate("Ui/Derived");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "Derived");
    EXPECT_EQ(root->GetComponent<Spinner>()->speed, 4.0f);
    EXPECT_EQ(root->GetComponent<Spinner>()->steps, std::vector<int>{9});
    EXPECT_EQ(root->ChildCount(), 3);
    EXPECT_FALSE(root->Find("Icon")->ActiveSelf());
    EXPECT_EQ(root->Find("Icon")->LocalPosition().y, 1.0f);
}

TEST_F(Templates, ABrokenTemplateNamesItsFileAndKeyAndLeavesNothingBehind) {
    struct Case {
        const char* text;
        const char* key;
    };
    // One case for each kind of mistake: unknown type, misspelt field, wrong value type, reference
    // to an object that is not there, absent base and unknown top-level key.
    Case cases[] = {
        {R"({"components": [{"type": "Nope"}]})", "components[0].type"},
        {R"({"components": [{"type": "Spinner", "sped": 1}]})", "components[0].sped"},
        {R"({"components": [{"type": "Spinner", "speed": "fast"}]})", "components[0].speed"},
        {R"({"children": [{"name": "A", "components": [{"type": "Spinner", "target": "Missing"}]}]})",
         "children[0].components[0].target"},
        {R"({"extends": "Nowhere"})", "extends"},
        {R"({"colour": 1})", "colour"},
    };
    for (auto& c : cases) {
        Write("Broken.json", c.text);
        // All cases share one address, so the store is emptied to make it read the new text.
        AssetStore::Reset();
        ExpectLoggedError(std::string("Broken.json: \"") + c.key + "\"");
        EXPECT_EQ(AssetStore::Instantiate("Broken"), nullptr) << c.text;
        EXPECT_TRUE(AllExpectedErrorsLogged()) << c.text;
        // Destroyed objects live to the end of their frame, so a frame has to pass before the
        // scene can be checked for leftovers.
        Frames();
        EXPECT_TRUE(Scene::Roots().empty()) << c.text;
    }
}

TEST_F(Templates, AMissingAddressOrOneLeavingTheFolderJustFails) {
    EXPECT_EQ(AssetStore::Instantiate("Nothing/Here"), nullptr);
    // An address stays below the root and has one spelling: steps to a parent, absolute paths,
    // doubled slashes, "." parts and backslashes are refused.
    for (auto bad : {"../etc/passwd", "/etc/passwd", "a//b", "a/./b", "a\\b", ""})
        EXPECT_FALSE(AssetPaths::IsValid(bad)) << bad;
    EXPECT_TRUE(AssetPaths::IsValid("Ui/Windows/Shop.json"));
}

TEST_F(Templates, AnAsyncLoadStartedByACompletionCompletesInTheSamePass) {
    Write("A.json", R"({"name": "A"})");
    Write("B.json", R"({"name": "B"})");
    std::vector<std::string> done;
    // The callback does not run inside the call, even though the file is small and local; nothing
    // is done until the frame below. B is requested while A's completion runs and must still
    // arrive in that same pass.
    AssetStore::LoadAsync<Template>("A", [&](std::shared_ptr<const Template> a) {
        done.push_back(a ? "A" : "-");
        AssetStore::LoadAsync<Template>("B", [&](std::shared_ptr<const Template> b) { done.push_back(b ? "B" : "-"); });
    });
    EXPECT_TRUE(done.empty());
    Frames();
    EXPECT_EQ(done, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(AssetStore::IsLoaded<Template>("A"));
    AssetStore::Release("A");  // its one hold
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("A"));
}

TEST_F(Templates, LowMemoryDropsOnlyWhatNoOneStillHolds) {
    Write("Kept.json", R"({"name": "Kept"})");
    Write("Dropped.json", R"({"name": "Dropped"})");
    // Holding the returned pointer is what keeps this asset through the release.
    auto kept = AssetStore::Load<Template>("Kept");
    (void)AssetStore::Load<Template>("Dropped");  // held by count, but the pointer is gone
    // The engine calls the handler when memory is low. It is removed by its number so that it does
    // not stay registered for later tests.
    int handler = Engine::AddLowMemoryHandler([] { AssetStore::ReleaseUnreferenced(); });
    Engine::NotifyLowMemory();
    Engine::RemoveLowMemoryHandler(handler);
    EXPECT_TRUE(AssetStore::IsLoaded<Template>("Kept"));
    // The same pointer shows that the asset was kept, not read a second time.
    EXPECT_EQ(AssetStore::Load<Template>("Kept"), kept);
    EXPECT_FALSE(AssetStore::IsLoaded<Template>("Dropped"));
    EXPECT_TRUE(AssetStore::Load<Template>("Dropped"));  // read again on demand
}

TEST_F(Templates, AColourNameIsReadFromThePaletteOfTheAssetFolderInUse) {
    Write("Palette.json", R"({"amber": "#ffb000"})");
    Color colour;
    ASSERT_TRUE(TemplateFields::ParseColor("amber", colour));
    // The green byte 0xb0 is 176, and 176 / 255 is about 0.69.
    EXPECT_NEAR(colour.g, 0xb0 / 255.0f, 1e-3f);
    std::filesystem::path other = folder / "Other";
    std::filesystem::create_directories(other);
    std::ofstream(other / "Palette.json") << R"({"amber": "#00ff00", "teal": "#00a0a0"})";
    // Changing the root must also change the palette: amber turns from orange to pure green, so
    // its red falls from 1 to 0.
    AssetPaths::SetRoot(other);
    ASSERT_TRUE(TemplateFields::ParseColor("amber", colour));
    EXPECT_NEAR(colour.r, 0, 1e-3f);
    EXPECT_TRUE(TemplateFields::ParseColor("teal", colour));
    AssetPaths::SetRoot(folder);
    ASSERT_TRUE(TemplateFields::ParseColor("amber", colour));
    EXPECT_NEAR(colour.r, 1, 1e-3f);
    // Back in the first folder teal is unknown again, so names from the other palette must not
    // linger.
    EXPECT_FALSE(TemplateFields::ParseColor("teal", colour));
}

// A key claimed by a field is read, and any key no field claims fails, wherever it stands among many: the claims are
// kept by position, the first 64 apart from the rest.
TEST_F(Templates, EveryKeyOfAWideRecordIsReadAndTheOneNoFieldClaimsIsNamedWhereverItStands) {
    // Takes its field names at run time, so a record can have more fields than the 64 that are
    // tracked apart from the rest.
    struct Wide {
        std::vector<std::string> names;
        std::vector<int64_t> values;
        void Describe(Fields& fields) {
            for (size_t i = 0; i < names.size(); ++i) fields.Int(names[i].c_str(), values[i]);
        }
    };
    Wide wide;
    for (int i = 0; i < 70; ++i) wide.names.push_back("f" + std::to_string(i));
    // The positions sit around the limits: none at all, first, middle, last of the first 64, first
    // beyond them, before the last field and after it.
    for (int stray : {-1, 0, 40, 63, 64, 69, 70}) {
        // The ordered type keeps keys as inserted. A plain json object would sort them and the
        // stray key would lose its chosen place.
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        // Runs one step past the 70 fields so that a stray at 70 can follow f69.
        for (int i = 0; i <= 70; ++i) {
            if (i == stray) object["stray"] = 1;
            if (i < 70) object["f" + std::to_string(i)] = i * 3;
        }
        // No expected value is -1, as they are 0, 3, 6 and so on, so a field that was not read
        // stands out.
        wide.values.assign(70, -1);
        if (stray < 0) {
            TemplateFields::ReadRecord(object, wide, "Wide.json");
            for (int i = 0; i < 70; ++i) EXPECT_EQ(wide.values[i], i * 3) << i;
        } else {
            // The inner catch checks the message and throws the error on, because EXPECT_THROW has
            // to see it leave the statement.
            EXPECT_THROW(
                try { TemplateFields::ReadRecord(object, wide, "Wide.json"); } catch (const AssetError& error) {
                    EXPECT_STREQ(error.what(), "Wide.json: \"stray\" is not a field of this type") << stray;
                    throw;
                },
                AssetError)
                << stray;
        }
    }
}
