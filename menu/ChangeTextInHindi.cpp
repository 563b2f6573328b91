/*
 * Replaces the label's text once, in Start, through TextExtension's plain-label conversion; an
 * object without a Text component is left alone.
 */
#include "menu/ChangeTextInHindi.h"

#include "menu/TextExtension.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

void ChangeTextInHindi::Start() {
    if (Text* label = GetComponent<Text>()) {
        // The copy keeps the source text intact while the label is being rewritten.
        std::string current = label->GetText();
        TextExtension::SetHindiText(*label, current);
    }
}

void ChangeTextInHindi::Describe(TypeBuilder<ChangeTextInHindi>&) {}
