/*
 * Shows how much space the bundle cache uses and clears it in two steps, asking first and then
 * confirming or cancelling. The size is read from the cache each time it is shown, so no copy of
 * it is held here. Label, panel and message are each optional: a missing one is skipped.
 */
#include "catalogue/BundleCacheSettings.h"

#include <cstdio>

#include "catalogue/DownloadingItems.h"
#include "menu/MenuFormManager.h"
#include "platform/bundles/BundleCache.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Text.h"

void BundleCacheSettings::OnEnable() {
    ShowSize();
}

void BundleCacheSettings::AskToClear() {
    if (Text* message = confirmMessage.Get())
        message->SetText("Remove the downloaded modules (" + SpaceText(BundleCache::Current().UsedBytes()) +
                         ")? They download again when opened.");
    if (SceneObject* panel = confirmPanel.Get())
        panel->SetActive(true);
}

void BundleCacheSettings::ConfirmClear() {
    if (SceneObject* panel = confirmPanel.Get())
        panel->SetActive(false);
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    // The clearing is done by the DownloadingItems on the menu manager's own object; without a
    // menu or that component nothing is cleared.
    if (auto* catalogue = menu ? menu->GetComponent<DownloadingItems>() : nullptr)
        catalogue->ClearAB();
    // Comes after the clearing so that the label shows the new size.
    ShowSize();
}

void BundleCacheSettings::CancelClear() {
    if (SceneObject* panel = confirmPanel.Get())
        panel->SetActive(false);
}

std::string BundleCacheSettings::SpaceText(std::uintmax_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    // Adding 512 rounds to the nearest KB: 1535 bytes give "1 KB" and 1536 give "2 KB".
    if (bytes < 1024 * 1024)
        return std::to_string((bytes + 512) / 1024) + " KB";
    char text[32];
    // Megabytes are the largest unit, so 1,572,864 bytes read "1.5 MB" and 2 GiB "2048.0 MB". Even
    // the largest 64-bit count fits the buffer.
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

void BundleCacheSettings::ShowSize() {
    if (Text* label = sizeLabel.Get())
        label->SetText("Remove downloads (" + SpaceText(BundleCache::Current().UsedBytes()) + ")");
}

void BundleCacheSettings::Describe(TypeBuilder<BundleCacheSettings>& b) {
    b.ARCLASS_FIELD(BundleCacheSettings, sizeLabel)
        .ARCLASS_FIELD(BundleCacheSettings, confirmPanel)
        .ARCLASS_FIELD(BundleCacheSettings, confirmMessage)
        .ARCLASS_OPERATION(BundleCacheSettings, AskToClear)
        .ARCLASS_OPERATION(BundleCacheSettings, ConfirmClear)
        .ARCLASS_OPERATION(BundleCacheSettings, CancelClear);
}
