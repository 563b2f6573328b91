#pragma once

#include <string>
#include <vector>

#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/KaltrixMultiplayer/MeshFaderUtility.h"
#include "toolkit/LabelControllerBase.h"

class Text;

namespace KaltrixMultiplayer {

// One label of a hotspot: its button, its panel (which carries a button too)
// and the text shown in the message box.
struct MyLabels {
    Ref<SceneObject> hotsopt;
    Ref<SceneObject> Label;
    std::string info;
};

// Labels that each belong to a hotspot button: the hotspot opens its label, a
// click on the label shows its text in the message box. Labels start closed.
class LabelMessageController : public LabelControllerBase<MeshFaderUtility> {
  public:
    std::vector<MyLabels> myLabels;
    Ref<SceneObject> messageBox;
    Ref<SceneObject> subMenuPanel;
    Ref<Text> labelMessageText;

    static void Describe(TypeBuilder<LabelMessageController>& b);

    void Awake() override;
    void Start() override;

    void LerpUpScheduled();
    void LerpDownScheduled();
    void IndividualLerpDownScheduled();
    void EnableLabelInfo(const MyLabels& label);
    void IndividualLerpUpScheduled(const MyLabels& label);

  private:
    std::vector<SceneObject*> Panels() const;
};

} // namespace KaltrixMultiplayer
