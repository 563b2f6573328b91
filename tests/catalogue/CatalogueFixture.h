/*
 * Builds the engine setup, menu objects and server answers that the catalogue tests share.
 * CatalogueFixture sets the active settings and registers the component types, and must exist
 * before a MenuCatalogue, which creates its objects through it. Entry and Catalogue write JSON
 * text: entries made by the first go into the rows of the second, and the result can be parsed or
 * served as a body. TempBundleCache makes a cache in a temporary folder the current one for as
 * long as it lives. Requests are looked up in the recording transport, where kBase plus a path
 * forms the full address.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CatalogueRegistration.h"
#include "catalogue/DownloadingItems.h"
#include "catalogue/Item.h"
#include "catalogue/ModuleCollaboratorDescription.h"
#include "core/ActiveSettings.h"
#include "core/AppLocalDBManager.h"
#include "core/CommonController.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/video/VideoRegistration.h"
#include "tests/support/EngineHarness.h"
#include "toolkit/ContentUtilityRegistration.h"
#include "toolkit/ToolkitRegistration.h"
#include "viewing/ViewingRegistration.h"

// The shared harness with the registered types and a cloner.
struct CatalogueFixture : EngineHarness {
    static constexpr const char* kBase = "https://arclass.test/";

    // Each fixture starts again from the default settings, so changes an earlier test made through
    // ActiveSettings do not carry over. The types are registered before a test body creates
    // objects, and the cloner is installed on this fixture's own engine.
    CatalogueFixture() {
        AppSettings settings = AppSettings::Defaults();
        settings.serverUrl = kBase;
        settings.devicePlatform = "ARCore";
        ActiveSettings::Set(settings);
        RegisterUiTypes(Registry::Global());
        RegisterSceneComponentTypes(Registry::Global());
        RegisterCatalogueTypes(Registry::Global());
        RegisterContentUtilityTypes(Registry::Global());
        RegisterVideoTypes(Registry::Global());
        RegisterViewingTypes(Registry::Global());
        RegisterToolkitTypes(Registry::Global());
        InstallSubtreeCloner(engine);
    }
    Scene& SceneNow() { return engine.ActiveScene(); }

    // Objects go into whatever scene is active at the time of the call. With rect false the object
    // gets no RectTransform, which suits controllers and 3D content rather than parts of the UI; a
    // null parent puts it at the top of the scene.
    SceneObject* Make(const std::string& name, SceneObject* parent, bool rect = true) {
        SceneObject* o = SceneNow().CreateObject(name, parent);
        if (rect)
            o->AddComponent<RectTransform>();
        return o;
    }
    template <class T> T* MakeWith(const std::string& name, SceneObject* parent) {
        return Make(name, parent)->AddComponent<T>();
    }

    // Index of the first recorded request to that path, or -1.
    int RequestTo(const std::string& path, int from = 0) const {
        const auto& all = transport.Requests();
        // Passing the last result plus one as from finds the next request to the same path. A
        // negative from would become a huge index in the cast, and the search would end with -1.
        for (std::size_t i = static_cast<std::size_t>(from); i < all.size(); ++i) {
            // The whole address has to match, so a query string belongs in path when the request
            // carries one.
            if (all[i].url == std::string(kBase) + path)
                return static_cast<int>(i);
        }
        return -1;
    }
    int CountTo(const std::string& path) const {
        int n = 0;
        for (const auto& r : transport.Requests())
            n += r.url == std::string(kBase) + path;
        return n;
    }
};

// The main menu's catalogue part built in code: the controller's object with the store,
// navigation and catalogue behaviours, the loading panels, the row and item templates
// and the description popup.
struct MenuCatalogue {
    MenuFormManager* menu = nullptr;
    DownloadingItems* items = nullptr;
    SceneObject* rows = nullptr;
    SceneObject* loadingPanel = nullptr;
    SceneObject* circularLoader = nullptr;
    SceneObject* requestLoader = nullptr;
    ModuleCollaboratorDescription* description = nullptr;

    explicit MenuCatalogue(CatalogueFixture& f) {
        Scene& scene = f.SceneNow();
        // Stays in force until the constructor returns, so components can be added first and given
        // their references afterwards.
        Scene::WakeSuspension hold(scene);
        SceneObject* canvas = f.Make("Canvas", nullptr);
        loadingPanel = f.Make("InitialLoadingPanel", canvas);
        f.Make("Indicator", loadingPanel);
        f.MakeWith<Text>("Message", loadingPanel);
        f.Make("Retry", loadingPanel)->SetActive(false);
        circularLoader = f.Make("CircularLoader", canvas);
        circularLoader->SetActive(false);
        requestLoader = f.Make("RequestLoader", canvas);
        requestLoader->SetActive(false);
        rows = f.Make("Rows", canvas);

        SceneObject* rowTemplate = f.Make("RowTemplate", canvas);
        rowTemplate->SetActive(false);
        f.MakeWith<Text>("Title", rowTemplate);
        f.Make("Items", rowTemplate);

        SceneObject* itemTemplate = f.Make("ItemTemplate", canvas);
        itemTemplate->SetActive(false);
        itemTemplate->AddComponent<Image>();
        itemTemplate->AddComponent<Button>();
        Item* item = itemTemplate->AddComponent<Item>();
        item->moduleName = f.MakeWith<Text>("Name", itemTemplate);
        item->moduleIcon = f.MakeWith<RawImage>("Icon", itemTemplate);
        item->totalViews = f.MakeWith<Text>("Views", itemTemplate);
        item->totalReviews = f.MakeWith<Text>("Reviews", itemTemplate);
        SceneObject* stars = f.Make("Stars", itemTemplate);
        stars->GetComponent<RectTransform>()->SetSizeDelta({90, 18});
        SceneObject* mask = f.Make("Mask", stars);
        RectTransform* maskRect = mask->GetComponent<RectTransform>();
        // Anchors from 0 to 1 with zero offsets stretch the mask over its whole parent, so it
        // starts at the full 90 by 18.
        maskRect->SetAnchorMin({0, 0});
        maskRect->SetAnchorMax({1, 1});
        maskRect->SetOffsetMin({0, 0});
        maskRect->SetOffsetMax({0, 0});
        item->ratingMask = mask->AddComponent<Image>();
        item->preLaunchGO = f.Make("PreLaunch", itemTemplate);
        // A child of the pre-launch object, so hiding that object hides the days text too.
        item->preLaunchRemainingDays = f.MakeWith<Text>("Days", item->preLaunchGO.Get());
        item->needsConnectionGO = f.Make("NeedsConnection", itemTemplate);

        SceneObject* popup = f.Make("DescriptionPopup", canvas);
        popup->SetActive(false);
        description = popup->AddComponent<ModuleCollaboratorDescription>();
        description->contentDescriptionPopup = popup;
        description->contentDescription = f.MakeWith<Text>("Description", popup);
        description->collaboratorAvatar = f.MakeWith<Image>("Avatar", popup);
        description->defaultAvatar = "DefaultAvatar";
        description->colloabratorTitle = f.Make("CollaboratorTitle", popup);
        description->collaboratorName = f.MakeWith<Text>("CollaboratorName", popup);
        description->collaboratorDescription = f.MakeWith<Text>("CollaboratorDescription", popup);
        description->prelaunchDate = f.MakeWith<Text>("PrelaunchDate", popup);
        description->launchGO = f.Make("Launch", popup);
        description->signinGO = f.Make("SignIn", popup);
        description->maxAttemptExausted = f.Make("MaxAttempts", popup);
        f.MakeWith<Text>("Text", description->maxAttemptExausted.Get());
        description->m_acceptTnC = f.Make("AcceptTnC", popup);
        description->assignGO = f.Make("Assign", popup);
        f.MakeWith<Toggle>("Toggle", description->m_acceptTnC.Get());

        SceneObject* controller = f.Make("Menu", nullptr, false);
        controller->AddComponent<AppLocalDBManager>();
        menu = controller->AddComponent<MenuFormManager>();
        menu->initialLoadingPanel = loadingPanel;
        menu->circularLoaderGO = circularLoader;
        menu->webRequestLoaderStatus = requestLoader;
        menu->contentDescriptionPopup = popup;
        controller->AddComponent<CommonController>();
        items = controller->AddComponent<DownloadingItems>();
        items->categoryContainer = rows;
        items->categotyPanel = rowTemplate;
        items->itemPanel = itemTemplate;
    }
};

// A catalogue entry as the server writes it. `changes` replaces members by name (JSON
// text); an empty text leaves the member out.
inline std::string Entry(const std::string& id, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& changes = {}) {
    // The values are raw JSON text: 12 is a number, while a string brings its own quotes. Slashes
    // inside addresses are escaped with a backslash, which JSON permits. A vector keeps the
    // members in the order written here.
    std::vector<std::pair<std::string, std::string>> members = {
        {"id", "\"" + id + "\""},
        {"content_name", "\"" + name + "\""},
        {"content_thumbnail_url", R"("https:\/\/arclass.test\/content\/t.png")"},
        {"content_bundle_url", "\"https:\\/\\/arclass.test\\/content\\/bundles\\/" + name + ".zip\""},
        {"content_bundle_name", "\"" + name + "\""},
        {"content_bundle_version", "3"},
        {"description", R"("About \/ it")"},
        {"views", "12"},
        {"reviews", "4"},
        {"rating", "3.5"},
        {"collaborator_image", R"("")"},
        {"collaborator_name", R"("Ms Rao")"},
        {"collaborator_description", R"("Teacher")"},
        {"pre_launch_status", "1"},
        {"pre_launch_remaining_days", R"("0 days")"},
        {"pre_launch_remaining_days_detail", R"("Soon")"},
        {"challenge", "2"},
    };
    // A known key is replaced in place and an unknown one, such as is_rated, goes to the end. When
    // the same key is given twice, the later value wins.
    for (const auto& [key, value] : changes) {
        bool found = false;
        for (auto& member : members) {
            if (member.first == key) {
                member.second = value;
                found = true;
            }
        }
        if (!found)
            members.emplace_back(key, value);
    }
    std::string out = "{";
    for (const auto& [key, value] : members) {
        // An empty JSON string is the two quote characters, so it is written; only a value with no
        // text at all drops the member.
        if (value.empty())
            continue;
        // A size above 1 means a member already follows the brace. Testing the output rather than
        // the loop position keeps a comma from appearing first when the leading member is dropped.
        if (out.size() > 1)
            out += ",";
        out += "\"" + key + "\":" + value;
    }
    return out + "}";
}

// A catalogue answer: categories of (title, rows of entries).
inline std::string
Catalogue(const std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>>& categories) {
    // Titles are inserted as they stand, so quotes or backslashes in them must come already
    // escaped.
    std::string out = R"({"status":true,"data":[)";
    for (std::size_t c = 0; c < categories.size(); ++c) {
        if (c)
            out += ",";
        out += R"({"category_name":")" + categories[c].first + R"(","content":{)";
        const auto& rows = categories[c].second;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r)
                out += ",";
            // Rows are members named by their number, not array elements: two rows {a} and {b}
            // become "content":{"0":[a],"1":[b]}.
            out += "\"" + std::to_string(r) + "\":[";
            for (std::size_t e = 0; e < rows[r].size(); ++e)
                out += (e ? "," : "") + rows[r][e];
            out += "]";
        }
        out += "}}";
    }
    return out + "]}";
}

#include "platform/bundles/BundleCache.h"
#include "tests/platform/bundles/BundleFixture.h"

// A bundle cache in a fresh folder, installed for one test.
struct TempBundleCache {
    // Declared before the cache, so the folder exists when the cache is built on it and is
    // destroyed after it.
    TempFolder folder;
    BundleCache cache{folder.Path()};
    TempBundleCache() { BundleCache::SetCurrent(&cache); }
    // Runs before the members are destroyed, so the current cache is not left pointing at a dead
    // object. It resets to none rather than to a previous cache, so two of these must not overlap.
    ~TempBundleCache() { BundleCache::SetCurrent(nullptr); }
};
