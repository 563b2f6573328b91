#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class WebRequest;

// Registers a view of the open module when the game-play scene starts and reports, when
// asked, how long the module has been open.
class UpdateUserViews : public Behaviour {
  public:
    static void Describe(TypeBuilder<UpdateUserViews>& b);

    std::shared_ptr<WebRequest> _uwr;
    JsonNode _josnObj;
    int _updateId = 0;
    float _timeDuration = 0; // seconds since the first frame, never reset

    void Start() override;
    void Update() override;

    void SendUpdateViewRequest();
    void SubmitContentViewTime();

  private:
    Task ViewStart();
    Task ViewTime();
};
