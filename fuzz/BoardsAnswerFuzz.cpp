// The main menu's start-up answers through the shipped scene: the version check, the board list (its
// classes strip and the kept copy offline), the catalogue and the pictures it names; then a board
// and class chosen, whose catalogue gets the same answer.
#include "fuzz/ShippedScene.h"
#include "platform/engine/ui/Button.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    ShippedScene& menu = ShippedScene::Instance();
    menu.Open("MainMenu", answer);
    menu.Run(answer, 20);
    // The retry of a failed list, and the first class a list placed.
    auto press = [&](Button* button) {
        if (!button)
            return;
        button->onClick.Invoke();
        menu.Run(answer, 20);
    };
    press(menu.Get<Button>("Canvas/initialLoadingPanel/RetryButton"));
    if (SceneObject* classes = menu.Find("Canvas/ClassStrip/Classes"))
        for (const auto& entry : classes->Children())
            if (entry->ActiveSelf()) {
                press(entry->GetComponent<Button>());
                break;
            }
    return 0;
}
