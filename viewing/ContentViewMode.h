#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/registry/TypeBuilder.h"

// The main menu's choice between AR and 3D viewing, stored for the next module opened.
class ContentViewMode : public Behaviour {
  public:
    static void Describe(TypeBuilder<ContentViewMode>& b);

    // Stores the mode, then closes the main menu's AR/3D mode panel behind its loader.
    void SetContentMode(bool isAr);

  private:
    Task ClosePanel();
};
