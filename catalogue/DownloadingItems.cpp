/*
 * Turns the backend's catalogue answer into rows of item buttons and decides what a pressed item
 * leads to. GetContents starts InitCategory, which posts the request, falls back to a kept copy
 * when that fails, parses the text into itemsCategoryList and builds the rows, then their items.
 * The same list serves the presses: LoadARScene finds the entry by name, writes the launch keys,
 * fills the popup and lets Decide pick the control or message to show. The offline flag from the
 * latest fetch links both halves, since it decides which modules need a connection.
 */
#include "catalogue/DownloadingItems.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "catalogue/ARChallengeStatusRequest.h"
#include "catalogue/CatalogueParser.h"
#include "catalogue/GetContentByClass.h"
#include "catalogue/InitialLoadingPanel.h"
#include "catalogue/Item.h"
#include "catalogue/KeptAnswers.h"
#include "catalogue/ModuleCollaboratorDescription.h"
#include "catalogue/OfflineNotice.h"
#include "catalogue/PendingReports.h"
#include "core/ActiveSettings.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/CommonController.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "platform/bundles/BundleCache.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture.h"
#include "platform/http/WebRequest.h"
#include "platform/store/PreferenceStore.h"

namespace {

// May be null, so callers check it; the tasks below call it again after a wait instead of trusting
// the earlier pointer.
MenuFormManager* Menu() {
    return MenuFormManager::Instance.Get();
}

// Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
// negative values, which a plain char can hold for non-ASCII bytes.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The build's platform, as the store behaviour beside the catalogue carries it.
DevicePlatform PlatformOf(const Behaviour& catalogue) {
    if (auto* db = catalogue.GetComponent<AppLocalDBManager>())
        return db->GetDevicePlatform();
    // Without the store behaviour the settings decide by name; a name that gives no platform ends
    // as AndroidVuforia.
    return DevicePlatformFromName(ActiveSettings::Current().devicePlatform)
        .value_or(DevicePlatform::AndroidVuforia);
}

// Null when the menu, its popup or the component on it is absent; callers then skip the display
// step.
ModuleCollaboratorDescription* DescriptionPanel() {
    MenuFormManager* menu = Menu();
    SceneObject* popup = menu ? menu->contentDescriptionPopup.Get() : nullptr;
    return popup ? popup->GetComponent<ModuleCollaboratorDescription>() : nullptr;
}

// The catalogue answer grows with the catalogue (about 1 MB at 1,000 entries) and comes
// on every menu open: the log keeps its start and its size. Cut on a character boundary.
std::string LogExcerpt(const std::string& body) {
    constexpr std::size_t kShown = 256;
    if (body.size() <= kShown)
        return body;
    // Steps back over UTF-8 continuation bytes (10xxxxxx). If a three-byte character fills bytes
    // 255 to 257, body[256] is a continuation byte, end drops to 255, where the character starts,
    // and the excerpt is 255 bytes long.
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80)
        --end;
    return body.substr(0, end) + "... (" + std::to_string(body.size()) + " bytes)";
}

} // namespace

// The stored id always arrives as a filled optional, so this first fetch sends "board_class"
// whatever the id holds.
void DownloadingItems::Awake() {
    commonController = GetComponent<CommonController>();
    GetContents(AppLocalDBManager::BoardClassId());
}

// The stop must come first: two fetches running together would share download, jsonObj and
// itemsCategoryList and both would build rows.
void DownloadingItems::GetContents(std::optional<std::string> classId) {
    StopAllTasks();
    StartTask(InitCategory(std::move(classId)));
}

// Clears the stored class as well as the strip's mark, so a later TryAgain does not bring the old
// class back. The fetch itself passes no id, which leaves "board_class" out of the form.
void DownloadingItems::ClearBoardContentSelection() {
    AppLocalDBManager::BoardClassId("");
    if (auto* strip = Object().GetScene().FindObjectOfType<GetContentByClass>(true))
        strip->ResetSelectedClass();
    GetContents(std::nullopt);
}

// The panel goes first, to swap the failure message for the busy indicator. Strips that already
// have their boards ignore FetchAgain; the catalogue is fetched again in any case.
void DownloadingItems::TryAgain() {
    InitialLoadingPanel::Show();
    for (GetContentByClass* strip : Object().GetScene().FindObjectsOfType<GetContentByClass>())
        strip->FetchAgain();
    GetContents(AppLocalDBManager::BoardClassId());
}

// Runs as one task from request to finished rows. The class id is taken by value because the task
// goes on after GetContents has returned.
Task DownloadingItems::InitCategory(std::optional<std::string> classId) {
    WebForm form;
    form.AddField("content_category", 1);
    BackendRequest::AddPlatform(form, PlatformOf(*this));
    if (classId)
        form.AddField("board_class", *classId);
    // The token goes along only for a logged-in user; a guest's request carries just the category,
    // platform and class.
    if (AppLocalDBManager::LoginStatus())
        BackendRequest::AddToken(form);
    download = BackendRequest::Post(GenericConstant::FREE_CONTENT_API, form);
    download->SendWebRequest();
    MenuFormManager* menu = Menu();
    if (menu)
        SetActive(menu->circularLoaderGO, true);
    co_await *download;

    menu = Menu();
    // Made from the class id and used both to read the copy after a failure and to store a good
    // answer, so the two must go on using the same name.
    const std::string keptName = KeptAnswers::CatalogueName(classId);
    std::string text = download->Text();
    // An HTTP error status counts as offline too, not just a lost connection. The flag outlives
    // this task: NeedsConnection reads it at each press until the next answer.
    offline = download->IsNetworkError() || download->IsHttpError();
    if (offline) {
        // Hidden, unlike the busy indicator of old: the failure control offers the way on.
        if (menu)
            SetActive(menu->circularLoaderGO, false);
        std::optional<std::string> kept = KeptAnswers::Kept(keptName);
        // Leaves before anything is torn down: the rows and list of an earlier fetch stay and can
        // still be pressed, now with offline set.
        if (!kept) {
            InitialLoadingPanel::ShowFailure(*download);
            co_return;
        }
        // The copy from the last visit, marked as such; cached modules still open.
        Log::Error("Error downloading " + download->Error() + "; showing the kept catalogue");
        InitialLoadingPanel::Hide();
        OfflineNotice::Show(true);
        text = std::move(*kept);
    }
    if (menu)
        SetActive(menu->circularLoaderGO, false);
    // Old rows go only once there is a text to replace them with, fresh or kept.
    if (SceneObject* container = categoryContainer.Get()) {
        for (auto& row : container->Children())
            Destroy(row.get());
    }
    jsonObj = JsonNode::Parse(text);
    Log::Info("Contents - " + LogExcerpt(text));
    // Only a fresh answer with a true status is kept, so an error reply cannot overwrite the last
    // good copy. The offline test also stops a kept copy from being stored again and from hiding
    // the notice just shown.
    if (!offline && !jsonObj.IsNull() && BackendResponse::StatusTrue(jsonObj)) {
        KeptAnswers::Keep(keptName, text);
        OfflineNotice::Show(false);
        // The server answers again: the reports that found no connection go now.
        if (menu)
            menu->StartTask(PendingReports::SendAll());
    }
    co_await parseCategory();
    // The new rows and items wake together once all are made, not the scene once per item.
    Scene::WakeSuspension hold(Object().GetScene());
    // The argument is evaluated first, so all rows exist before any item is made.
    GetItemName(GetCategoryName());
}

// A null answer skips the parser and leaves itemsCategoryList as it was; the rows are then built
// from those entries.
Task DownloadingItems::parseCategory() {
    if (!jsonObj.IsNull()) {
        std::string error;
        if (!CatalogueParser::Parse(jsonObj, AppLocalDBManager::LoginStatus(), itemsCategoryList, error))
            Log::Error("Catalogue answer not read: " + error);
    }
    co_await EndOfFrame();
}

// Returns one item parent per category, in list order. A row without a second child still adds a
// null, because GetItemName pairs parents and categories by index.
std::vector<SceneObject*> DownloadingItems::GetCategoryName() {
    std::vector<SceneObject*> parents;
    cat_name.clear();
    SceneObject* container = categoryContainer.Get();
    SceneObject* rowTemplate = categotyPanel.Get();
    if (!container || !rowTemplate)
        return parents;
    for (const Category& category : itemsCategoryList) {
        SceneObject* row = Instantiate(*rowTemplate, container);
        row->SetActive(true);
        row->SetName(category.categoryName);
        // A title shows only where the name differs from the row before: categories "Maths",
        // "Maths", "Science" give "MATHS", "", "SCIENCE". cat_name carries the previous name and
        // is cleared at the start, so a rebuild does not compare with the last row of the old
        // build.
        if (Text* title = row->GetComponentInChildren<Text>(true))
            title->SetText(category.categoryName != cat_name ? UpperCase(category.categoryName) : "");
        cat_name = category.categoryName;
        parents.push_back(row->Children().size() > 1 ? row->Children()[1].get() : nullptr);
    }
    return parents;
}

// Both bounds matter: parents is empty when the container or the row template is not set. Null
// parents are skipped without shifting the others.
void DownloadingItems::GetItemName(const std::vector<SceneObject*>& parents) {
    for (std::size_t k = 0; k < parents.size() && k < itemsCategoryList.size(); ++k) {
        if (parents[k])
            GetItemNameByCategoryList(itemsCategoryList[k], *parents[k]);
    }
}

void DownloadingItems::GetItemNameByCategoryList(const Category& category, SceneObject& parent) {
    SceneObject* itemTemplate = itemPanel.Get();
    if (!itemTemplate)
        return;
    for (const ModuleDetail& detail : category.abDetailList) {
        SceneObject* button = Instantiate(*itemTemplate, &parent);
        button->SetActive(true);
        button->SetName(detail.ItemName);
        Item* item = button->GetComponent<Item>();
        // A template without an Item still gives a button that can be pressed, only without its
        // texts and picture.
        if (item) {
            SetText(item->totalViews, detail.Views);
            SetText(item->totalReviews, detail.Reviews);
            item->CalculateRatingPercentage(detail.Ratings);
            SetText(item->moduleName, detail.ItemName);
            // Each picture loads in its own task on this behaviour, so the items appear without
            // waiting and the next GetContents stops the loads still running.
            StartTask(LoadThumbnail(item, detail.ItemUrl));
            bool unreleased = detail.PreLaunchStatus == 0;
            SetActive(item->preLaunchGO, unreleased);
            SetActive(item->needsConnectionGO, NeedsConnection(detail));
            if (unreleased)
                SetText(item->preLaunchRemainingDays, detail.PreLaunchRemainingDays);
        }
        // The press names the pressed button, which carries the entry's name.
        if (Button* press = button->GetComponent<Button>()) {
            // Held as a Ref and looked up at press time, so the listener does nothing if the
            // button no longer exists.
            Ref<SceneObject> pressed(button);
            press->onClick.AddListener([this, pressed] {
                if (SceneObject* b = pressed.Get())
                    LoadARScene(b->Name());
            });
        }
    }
}

// Takes the address by value and the item as a Ref: the list entry may be replaced and the button
// destroyed while the picture is on its way.
Task DownloadingItems::LoadThumbnail(Ref<Item> item, std::string address) {
    auto request = WebRequest::Get(address);
    request->SendWebRequest();
    co_await *request;
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Error(request->Error());
        co_return;
    }
    std::shared_ptr<Texture> texture = TextureFromDownload(*request);
    Item* target = item.Get();
    // Checked after the wait, since the item may have gone in the meantime; a download that gives
    // no texture leaves the icon as it was.
    if (!texture || !target)
        co_return;
    target->ModuleIcon(std::move(texture));
}

// An unknown name does nothing. The last three calls depend on their order: ShowDescription hides
// every outcome control, then Decide shows those that apply, so swapping them would hide the
// result again.
void DownloadingItems::LoadARScene(const std::string& clickedItemName) {
    const ModuleDetail* found = nullptr;
    for (const Category& category : itemsCategoryList) {
        for (const ModuleDetail& detail : category.abDetailList) {
            if (detail.ItemName == clickedItemName) {
                found = &detail;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found)
        return;
    // A copy: a fetch started by a listener below may replace the list.
    const ModuleDetail detail = *found;
    Log::Info("Clicked items " + clickedItemName);
    WriteLaunchKeys(clickedItemName, detail);
    ShowDescription(detail);
    Decide(detail);
}

// Records the pressed module, whatever Decide concludes afterwards; an unreleased or uncached
// module is written too.
void DownloadingItems::WriteLaunchKeys(const std::string& clickedItemName, const ModuleDetail& detail) {
    PreferenceStore& store = PreferenceStore::Current();
    AppLocalDBManager::ContentNames(clickedItemName);
    store.SetString(GenericConstant::AB_URL_KEY, detail.AbUrl);
    store.SetString(GenericConstant::AB_NAME_KEY, detail.AbName);
    store.SetInt(GenericConstant::AB_VERSION_KEY, detail.AbVersion);
    store.SetString(GenericConstant::CONTENT_MODULE_NAME_KEY, detail.ItemName);
    store.SetString(GenericConstant::CONTENT_ID_KEY, detail.ContentId);
    // The module a teacher's assign control sends.
    AppLocalDBManager::ContentTempId(detail.ContentId);
    // Written back as it stands: a press writes all ten launch keys, the token among them.
    AppLocalDBManager::ApiToken(AppLocalDBManager::ApiToken());
    store.SetInt(GenericConstant::CONTENT_RATING_STATUS_KEY, detail.ContentRatingStatus);
    store.SetInt(GenericConstant::ASSESSMENT_STATUS_KEY, detail.Assessment);
    // True for 1 alone. A value of 2 gives false here, though Decide still treats it as content to
    // open, because it tests for non-zero.
    AppLocalDBManager::ContentViewModeAR(detail.ArChallenge == 1);
}

void DownloadingItems::ShowDescription(const ModuleDetail& detail) {
    ModuleCollaboratorDescription* panel = DescriptionPanel();
    if (!panel)
        return;
    SetActive(panel->contentDescriptionPopup, true);
    SetText(panel->contentDescription, detail.Description);
    SetText(panel->collaboratorName, detail.CollaboratorName);
    SetText(panel->collaboratorDescription, detail.CollaboratorDescription);
    // The collaborator heading shows only for an entry that names an avatar.
    SetActive(panel->colloabratorTitle, !detail.CollaboratorAvatar.empty());
    Image* avatar = panel->CollaboratorAvatar();
    // Started on the menu, not on this behaviour, so the StopAllTasks in GetContents is not aimed
    // at it.
    if (MenuFormManager* menu = Menu())
        menu->StartTask(menu->GetThumbnail(avatar, detail.CollaboratorAvatar));

    // The popup is shared by all entries, so whatever an earlier press left visible is hidden
    // before Decide runs.
    SetActive(panel->launchGO, false);
    SetActive(panel->signinGO, false);
    if (Text* prelaunch = panel->prelaunchDate.Get())
        prelaunch->Object().SetActive(false);
    SetActive(panel->maxAttemptExausted, false);
    SetActive(panel->m_acceptTnC, false);
    SetActive(panel->assignGO, false);
}

// Offline means the latest catalogue request failed. The cache is asked for address and version
// together: with version 3 cached and version 4 listed, the module needs a connection.
bool DownloadingItems::NeedsConnection(const ModuleDetail& detail) const {
    return offline && !BundleCache::Current().IsVersionCached(detail.AbUrl, detail.AbVersion);
}

// The first matching case wins: unreleased, then not available offline, then content, then
// challenge. An unreleased module that is also uncached therefore shows its remaining days, not
// the connection message.
void DownloadingItems::Decide(const ModuleDetail& detail) {
    if (detail.PreLaunchStatus == 0) {
        ShowPrelaunchMessage(detail.PreLaunchRemainingDaysDetail);
        return;
    }
    if (NeedsConnection(detail)) {
        ShowPrelaunchMessage("This module needs a connection to download.");
        return;
    }
    ModuleCollaboratorDescription* panel = DescriptionPanel();
    if (detail.ArChallenge != 0) {
        if (panel) {
            SetActive(panel->launchGO, true);
            // The assign control comes on top of launch, and only for a logged-in user of type
            // "Teacher".
            SetActive(panel->assignGO,
                      AppLocalDBManager::LoginStatus() && AppLocalDBManager::UserType() == "Teacher");
        }
        return;
    }
    // The catalogue marks a challenge with 0 in "challenge"; any other value is content to open.
    Log::Info("This is ar challenge");
    // Guests get the sign-in control and no status request is made.
    if (!AppLocalDBManager::LoginStatus()) {
        if (panel)
            SetActive(panel->signinGO, true);
        return;
    }
    int challengeId = 0;
    const std::string& id = detail.ContentId;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), challengeId);
    // The whole id must be a number. "12a" yields 12 but stops at the "a", so the end test rejects
    // it; an empty id and one too large for int fail through ec.
    if (ec != std::errc() || end != id.data() + id.size()) {
        Log::Error("Challenge id is not a number: " + id);
    } else if (auto* challenge = Object().GetScene().FindObjectOfType<ARChallengeStatusRequest>()) {
        challenge->GetChallengeStatus(challengeId);
    }
    Log::Info("Challenge logged in");
}

// Serves any text that replaces the launch control, the connection message included. It switches
// the object on itself because ShowDescription has just switched it off.
void DownloadingItems::ShowPrelaunchMessage(const std::string& text) {
    ModuleCollaboratorDescription* panel = DescriptionPanel();
    Text* prelaunch = panel ? panel->prelaunchDate.Get() : nullptr;
    if (!prelaunch)
        return;
    prelaunch->Object().SetActive(true);
    prelaunch->SetText(text);
}

void DownloadingItems::ClearAB() {
    StartTask(ClearAssetsAllBundle());
}

Task DownloadingItems::ClearAssetsAllBundle() {
    MenuFormManager* menu = Menu();
    if (menu)
        menu->SetRequestLoaderActive(true);
    // The call is not awaited; the loader stays up for 0.2 seconds after it returns.
    BundleCache::Current().ClearCache();
    co_await WaitSeconds(0.2);
    // Looked up again because the menu may have gone during the wait.
    if ((menu = Menu()))
        menu->SetRequestLoaderActive(false);
}

// Registers the template references and the operations by member. GetContents is not listed; the
// class pickers call it directly.
void DownloadingItems::Describe(TypeBuilder<DownloadingItems>& b) {
    b.ARCLASS_FIELD(DownloadingItems, categoryContainer)
        .ARCLASS_FIELD(DownloadingItems, categotyPanel)
        .ARCLASS_FIELD(DownloadingItems, itemPanel)
        .ARCLASS_OPERATION(DownloadingItems, ClearBoardContentSelection)
        .ARCLASS_OPERATION(DownloadingItems, TryAgain)
        .ARCLASS_OPERATION(DownloadingItems, LoadARScene)
        .ARCLASS_OPERATION(DownloadingItems, ShowPrelaunchMessage)
        .ARCLASS_OPERATION(DownloadingItems, ClearAB);
}
