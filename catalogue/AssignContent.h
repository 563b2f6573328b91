#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/json/JsonNode.h"

template <class T> class TypeBuilder;

class WebRequest;

// The teacher's assign control: sends the module to assign and, once the server accepts,
// opens the game-play scene for the module last launched.
class AssignContent : public Behaviour {
  public:
    static void Describe(TypeBuilder<AssignContent>& b);

    std::shared_ptr<WebRequest> download;
    JsonNode jsonObj;

    void SendAssignContentRequest();

  private:
    Task AssignRequest();
};
