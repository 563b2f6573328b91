#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Image;
class Text;

// The read-only profile view: fills its texts from the stored profile each time it is
// shown. The collaboration and class texts sit in rows (their parents) shown only to
// teachers.
class UserProfile : public Behaviour {
  public:
    static void Describe(TypeBuilder<UserProfile>& b);

    Ref<Text> first_name;
    Ref<Text> email_id;
    Ref<Text> user_type;
    Ref<Text> collabration;
    Ref<Text> class_id;
    Ref<Text> header_message;
    Ref<Text> score;
    Ref<Text> time;
    Ref<Text> percentile;
    Ref<Text> footer_message;
    Ref<Image> profile_pic;

    void OnEnable() override;
};
