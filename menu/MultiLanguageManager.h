#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Text;

// Shows a Hindi message on the rich label of its own object.
class MultiLanguageManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<MultiLanguageManager>& b);

    std::string mesg; // Unicode Hindi
    Ref<Text> text;   // taken from its own object when created

    void Awake() override;
    void Start() override;

    void SetTextMessage(std::string msg);
};
