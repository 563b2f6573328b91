#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Category.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class CommonController;
class Item;
class SceneObject;
class WebRequest;

// The main menu's catalogue: fetches the modules of the stored class, builds one row per
// category with one item button per entry, and launches a pressed item (writes the
// module's identity for the game-play scene and fills the description popup). Sits on
// the main menu controller's object.
class DownloadingItems : public Behaviour {
  public:
    static void Describe(TypeBuilder<DownloadingItems>& b);

    Ref<SceneObject> categoryContainer; // parent of the rows
    Ref<SceneObject> categotyPanel;     // row template: first text = title; child 1 = item parent
    Ref<SceneObject> itemPanel;         // item button template carrying an Item

    std::vector<Category> itemsCategoryList;
    std::string cat_name;
    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;
    Ref<CommonController> commonController;

    void Awake() override;

    CommonController* GetCommonController() const { return commonController.Get(); }

    // Stops the running fetch and thumbnail loads, then fetches for the class: an empty
    // id sends an empty "board_class", no id omits it.
    void GetContents(std::optional<std::string> classId);
    void ClearBoardContentSelection();
    // Launch step for the entry of that name; the first match in category order.
    void LoadARScene(const std::string& clickedItemName);
    void ShowPrelaunchMessage(const std::string& text);
    void ClearAB();

    // Rows and items from itemsCategoryList.
    std::vector<SceneObject*> GetCategoryName();
    void GetItemName(const std::vector<SceneObject*>& parents);
    void GetItemNameByCategoryList(const Category& category, SceneObject& parent);

  private:
    Task InitCategory(std::optional<std::string> classId);
    Task parseCategory();
    Task LoadThumbnail(Ref<Item> item, std::string address);
    Task ClearAssetsAllBundle();
    void WriteLaunchKeys(const std::string& clickedItemName, const ModuleDetail& detail);
    void ShowDescription(const ModuleDetail& detail);
    void Decide(const ModuleDetail& detail);
};
