/*
 * Builds the menu for each account form on top of MenuFixture. A constructor prepares the store
 * and sets the extend callback, which receives the scene and the menu and adds a form's behaviour,
 * inputs and labels to it. The constructor does this before a test opens the menu; afterwards the
 * helpers find the objects by path, type into them and send the request. Child objects carry the
 * names of the fields they fill, and those names are what the paths rely on.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "menu/BoardClassesProvider.h"
#include "menu/ChangePin.h"
#include "menu/ForgetPin.h"
#include "menu/UpdateProfile.h"
#include "menu/UserProfile.h"
#include "menu/UserSignIn.h"
#include "menu/UserSignUp.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "tests/menu/MenuFixture.h"

// The menu with each account form's behaviour and fields, shared by the forms' own
// tests and the table of their failures.

// The menu with the sign-in form's behaviour and fields.
struct SignInFixture : MenuFixture {
    SignInFixture() {
        // The callback captures nothing and works only on the scene and menu passed to it, so it
        // holds no reference to the fixture.
        extend = [](Scene& scene, SceneObject& menu) {
            SceneObject* form = menu.Find("signin_form");
            auto* signIn = form->AddComponent<UserSignIn>();
            // The object name is half of the path that Submit types into, "signin_form/u_emailId";
            // rename both together.
            signIn->u_emailId = Field(scene, form, "u_emailId");
            signIn->u_pin = Field(scene, form, "u_pin");
        };
        store.SetInt("helpvideostatus", 1);
    }
    UserSignIn& SignIn() { return Get<UserSignIn>("signin_form"); }
    // Opens the menu signed out, shows the form and submits it.
    void Submit(const std::string& email, const std::string& password) {
        // The form is switched on first, then filled, then sent, the order in which a user would
        // meet it.
        Find("signin_form")->SetActive(true);
        Type("signin_form/u_emailId", email);
        Type("signin_form/u_pin", password);
        SignIn().SendSignInRequest();
    }
    // Position of the latest request, so it means the sign-in only right after Submit. At least
    // one request must have been sent, as the count is unsigned.
    size_t LoginIndex() { return RequestCount() - 1; }
};

// Stands in for the class strip and its board map.
class FakeClassStrip : public Behaviour, public BoardClassesProvider {
  public:
    // Knows a single board. For another name it returns false and leaves the caller's list
    // untouched.
    bool ClassesOfBoard(std::string_view board, ClassList& classes) const override {
        if (board != "CBSE")
            return false;
        // Assigns and does not append, so entries already in the list are dropped.
        classes = {{"c6", "Class 6"}, {"c8", "Class 8"}};
        return true;
    }
};

// Sign-up needs more than inputs: a class source, two dropdowns, a Yes/No group and a terms
// toggle. The tests call Open, then Show, then Fill, and then send.
struct SignUpFixture : MenuFixture {
    SignUpFixture() {
        store.SetInt("helpvideostatus", 1);
        extend = [](Scene& scene, SceneObject& menu) {
            // Sits beside the form under the menu. No field of the form is pointed at it here.
            scene.CreateObject("ClassStrip", &menu)->AddComponent<FakeClassStrip>();
            SceneObject* form = menu.Find("signup_form");
            auto* s = form->AddComponent<UserSignUp>();
            // Each pair holds the address of a form field and its object name, so writing through
            // the pointer fills the form itself. The first entry spells out std::pair because the
            // bare braces after it cannot supply the type.
            for (auto [field, name] : {std::pair{&s->u_FName, "u_FName"},
                                       {&s->u_emailId, "u_emailId"},
                                       {&s->u_pin, "u_pin"},
                                       {&s->u_retype_pin, "u_retype_pin"},
                                       {&s->m_schoolName, "m_schoolName"},
                                       {&s->m_city, "m_city"}}) {
                *field = Field(scene, form, name);
            }
            s->m_classes = scene.CreateObject("m_classes", form)->AddComponent<Dropdown>();
            s->userTypeDropdown = scene.CreateObject("userTypeDropdown", form)->AddComponent<Dropdown>();
            s->userCollabrationMsg = scene.CreateObject("userCollabrationMsg", form);
            SceneObject* options = scene.CreateObject("userCollabrationOptions", form);
            s->userCollabrationOptions = options;
            s->toggleGrounpInstance = options->AddComponent<ToggleGroup>();
            for (const char* name : {"Yes", "No"}) {
                // Each toggle is a child of the options object, which itself holds the group they
                // both join.
                auto* toggle = scene.CreateObject(name, options)->AddComponent<Toggle>();
                toggle->group = s->toggleGrounpInstance;
            }
            s->termsCondition_ToggleStatus =
                scene.CreateObject("termsCondition_ToggleStatus", form)->AddComponent<Toggle>();
            s->termsConditionErrorMsg = scene.CreateObject("termsConditionErrorMsg", form);
            // Hidden from the start, so a test that finds it active knows the form has shown it.
            s->termsConditionErrorMsg->SetActive(false);
        };
    }
    UserSignUp& SignUp() { return Get<UserSignUp>("signup_form"); }
    // The extra frame gives the form's behaviours a turn after they are switched on and before
    // anything is typed.
    void Show() {
        Find("signup_form")->SetActive(true);
        Frames(1);
    }
    // Varies just the school, the city and the class. The other inputs are fixed, and the two pins
    // are equal so that they do not clash.
    void Fill(const std::string& school, const std::string& city, int classIndex) {
        Type("signup_form/u_FName", "Asha");
        Type("signup_form/u_emailId", "asha@arclass.test");
        Type("signup_form/u_pin", "Secret123");
        Type("signup_form/u_retype_pin", "Secret123");
        Type("signup_form/m_schoolName", school);
        Type("signup_form/m_city", city);
        // Goes through the form's own selection handler and does not set the dropdown, so the
        // handler's work is part of what is tested.
        SignUp().ClassSelectionByDropDown(classIndex);
    }
};

// Holds two forms, the profile view and the update form, for a user who is signed in before the
// menu opens.
struct ProfileFixture : MenuFixture {
    ProfileFixture() {
        store.SetInt("helpvideostatus", 1);
        SignedIn();
        extend = [](Scene& scene, SceneObject& menu) {
            SceneObject* view = menu.Find("ProfileScreen/profile_form");
            auto* p = view->AddComponent<UserProfile>();
            // Captures by reference, which is fine because the helper is used only while the
            // callback runs.
            auto text = [&](const char* name, SceneObject* parent) {
                return scene.CreateObject(name, parent)->AddComponent<Text>();
            };
            for (auto [field, name] : {std::pair{&p->first_name, "first_name"},
                                       {&p->email_id, "email_id"},
                                       {&p->user_type, "user_type"},
                                       {&p->header_message, "header_message"},
                                       {&p->score, "score"},
                                       {&p->time, "time"},
                                       {&p->percentile, "percentile"},
                                       {&p->footer_message, "footer_message"}}) {
                *field = text(name, view);
            }
            // These two texts sit in row objects of their own, unlike the labels above, so the
            // parent of each is its row and not the view.
            p->collabration = text("collabration", scene.CreateObject("CollaborationRow", view));
            p->class_id = text("class_id", scene.CreateObject("ClassRow", view));
            p->profile_pic = scene.CreateObject("profile_pic", view)->AddComponent<Image>();

            SceneObject* form = menu.Find("updateProfile_form");
            auto* u = form->AddComponent<UpdateProfile>();
            u->first_name = Field(scene, form, "first_name");
            SceneObject* bg = scene.CreateObject("colloabrationBG", form);
            u->colloabrationBG = bg;
            // The group lives on the background object, and the Yes and No toggles below are its
            // children.
            u->colloabrationToggleGroup = bg->AddComponent<ToggleGroup>();
            for (const char* name : {"Yes", "No"}) {
                scene.CreateObject(name, bg)->AddComponent<Toggle>()->group = u->colloabrationToggleGroup;
            }
            u->errorMessage = scene.CreateObject("errorMessage", form);
        };
    }
    // Opens the menu and answers its start-up requests.
    void OpenAnswered() {
        // Relies on the order of the start-up requests: number 0 is the profile refresh and number
        // 1 the one answered with a bare success. If the menu sends them in another order, these
        // indexes must change too. The frame at the end lets the menu act on the answers.
        Open();
        transport.FailWithNetworkError(0, "offline"); // the profile refresh keeps the stored values
        transport.Respond(1, 200, R"({"status": true})");
        Frames(1);
    }
    void ShowView() {
        Find("ProfileScreen")->SetActive(true);
        // Switching the form off and on again makes it go through being enabled even if it was
        // already active. The screen comes first, since a child is not active in the scene under
        // an inactive parent.
        Find("ProfileScreen/profile_form")->SetActive(false);
        Find("ProfileScreen/profile_form")->SetActive(true);
    }
    UpdateProfile& Update() { return Get<UpdateProfile>("updateProfile_form"); }
};

// The menu with the change-pin and forgot-pin forms.
struct PinFixture : MenuFixture {
    // Leaves the user signed out. A change-pin test has to call SignedIn itself before Open.
    PinFixture() {
        store.SetInt("helpvideostatus", 1);
        extend = [](Scene& scene, SceneObject& menu) {
            SceneObject* change = menu.Find("changepin_form");
            auto* c = change->AddComponent<ChangePin>();
            c->old_pin = Field(scene, change, "old_pin");
            c->new_pin = Field(scene, change, "new_pin");
            c->confirm_new_pin = Field(scene, change, "confirm_new_pin");
            SceneObject* forgot = menu.Find("forgotpin_form");
            auto* p = forgot->AddComponent<ForgetPin>();
            p->u_emailId = Field(scene, forgot, "u_emailId");
            SceneObject* message = scene.CreateObject("errorMsgGO", forgot);
            p->login_status_msg = message->AddComponent<Text>();
            // Switched off after the text component is in place, so the message starts hidden.
            message->SetActive(false);
        };
    }
};
