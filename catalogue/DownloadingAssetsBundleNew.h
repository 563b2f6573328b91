#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class AssetBundle;
class BundleRequest;
class Button;
class Image;
class RawImage;
class SceneObject;
class Text;

// The game-play scene's bundle loader: reads the module's identity from the preference
// store, fetches its bundle through the version-keyed cache with a progress bar, places
// the model under its content parent and reports failures in an error panel.
class DownloadingAssetsBundleNew : public Behaviour {
  public:
    static void Describe(TypeBuilder<DownloadingAssetsBundleNew>& b);

    Ref<SceneObject> _parent;
    std::vector<Ref<SceneObject>> MarkerScanners; // AR scene: enabled after a download
    Ref<Button> SceneChangeMode;                  // optional mode switch
    Ref<Button> resizePanel;                      // optional; interactable once the model exists
    Ref<Image> fillAmountImg;                     // its parent is the whole progress display
    Ref<Text> downloadProgressText;
    Ref<SceneObject> internetErrorMsg;
    std::string serverErrorIcon; // texture names
    std::string networkErrorIcon;
    Ref<SceneObject> _cautionPanel; // optional
    Ref<Text> m_ContentNotes;

    std::shared_ptr<AssetBundle> bundle;
    int downloadingProgress = 0;
    std::string abName;
    std::string abUrl;
    int abVersion = 0;
    Ref<SceneObject> spawnedModule;
    bool isDownload = false;
    Ref<Text> errorMsg;      // found in internetErrorMsg
    Ref<RawImage> errorIcon; // found in internetErrorMsg

    void Start() override;

    SceneObject* Parent() const { return _parent.Get(); }
    void Parent(SceneObject* parent);
    static bool CautionStatus();
    static void CautionStatus(bool value);

    void ABDownloadingStart();
    void Spawn(const std::string& assetName);
    void SetParent(SceneObject* parent);
    void UnloadAssetBundle();
    void LoadScene(const std::string& name);

  private:
    Task GetAssetBundle();
    Task DownloadingProgress(std::shared_ptr<BundleRequest> request);
    void ShowError(const std::string& icon, const std::string& message);

    bool started_ = false;
};
