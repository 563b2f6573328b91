/*
 * Finds the label on its own object in Awake, so that Start can already show the preset message;
 * later calls to SetTextMessage replace it, and without a label nothing happens.
 */
#include "menu/MultiLanguageManager.h"

#include "menu/TextExtension.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

void MultiLanguageManager::Awake() {
    text = GetComponent<Text>();
}

void MultiLanguageManager::Start() {
    SetTextMessage(mesg);
}

void MultiLanguageManager::SetTextMessage(std::string msg) {
    if (Text* label = text.Get())
        TextExtension::SetHindiTMPro(*label, msg);
}

void MultiLanguageManager::Describe(TypeBuilder<MultiLanguageManager>& b) {
    b.ARCLASS_FIELD(MultiLanguageManager, mesg).ARCLASS_OPERATION(MultiLanguageManager, SetTextMessage);
}
