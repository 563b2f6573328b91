// The open module's material answers through the shipped viewing scene: the assessment, the videos and
// the notes lists (and the thumbnails they name), then the assessment's submission answer.
#include "core/AppLocalDBManager.h"
#include "core/GenericConstant.h"
#include "fuzz/ShippedScene.h"
#include "platform/store/PreferenceStore.h"
#include "viewing/Assessment.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    ShippedScene& scene = ShippedScene::Instance();
    PreferenceStore::Current().SetString(GenericConstant::CONTENT_ID_KEY, "1");
    PreferenceStore::Current().SetInt(GenericConstant::ASSESSMENT_STATUS_KEY, 0);
    AppLocalDBManager::LoginStatus(true);
    AppLocalDBManager::ApiToken("token");
    scene.Open("GamePlayNormalMode", answer);
    scene.Run(answer, 10);
    if (auto* assessment = scene.Get<Assessment>("Logic")) {
        assessment->NextQuestion();
        assessment->SubmitAssessment();
        scene.Run(answer, 10);
    }
    return 0;
}
