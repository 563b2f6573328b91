/*
 * Drives a small sign-up form through one submit cycle and checks what the user would see, and in
 * which frame. The form locks the screen, sends a request through the recording transport,
 * classifies the answer and then hands over to a success, refusal or failure status task. Every
 * screen call is noted as text plus frame number, so one list comparison covers wording, order and
 * timing at once. The fixture submits in frame 1, and answers given before the frames run are
 * picked up in frame 2. With 0.2 s equal to 10 frames, later steps land on frames 12 and 22.
 */
#include <gtest/gtest.h>

#include "core/AccountFormCycle.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "tests/core/CoreFixture.h"

namespace {

// Records each call with the frame time at which it happened.
class RecordingScreen : public AccountFormScreen {
  public:
    std::vector<std::string> calls;
    void SetRequestLoaderActive(bool active) override { Note(active ? "loader on" : "loader off"); }
    void SetFormInteractable(AccountForm form, bool interactable) override {
        // A form other than SignUp is noted as "other", so an expected "sign-up locked" also
        // proves that the cycle passes on the form it was built with.
        Note(std::string(form == AccountForm::SignUp ? "sign-up " : "other ") +
             (interactable ? "unlocked" : "locked"));
    }
    void Display_WarningPopup(const std::string& msg) override { Note("warning " + msg); }
    void Display_SuccessPopup(const std::string& msg) override { Note("success " + msg); }

  private:
    // The frame is read at the moment of the call, which is what lets the tests tell a step that
    // waited from one that ran straight on.
    void Note(std::string what) { calls.push_back(what + " @" + std::to_string(Time::FrameCount())); }
};

// A sign-up form in the shape the real forms have: submit, send, classify, status task.
class SignUpForm : public Behaviour {
  public:
    // Has to be set before Submit, which dereferences it unchecked. The form doesn't own it; the
    // fixture does.
    RecordingScreen* screen = nullptr;
    std::vector<std::string> closed;

    void Submit() {
        // Ends the Send still waiting from an earlier press. Without this, two tasks would each
        // wait for an answer and both could unlock and close the form.
        StopAllTasks();
        AccountFormCycle cycle(*screen, AccountForm::SignUp);
        cycle.Submit();
        StartTask(Send(cycle));
    }

  private:
    // The cycle is taken by value because a coroutine keeps its parameters in its own frame. The
    // local in Submit is gone by the time the answer arrives, so a reference to it would dangle.
    Task Send(AccountFormCycle cycle) {
        WebForm form;
        form.AddField("email", "a@b.c");
        auto request = BackendRequest::Post(GenericConstant::SIGNUP_URL, form);
        co_await request->SendWebRequest();
        ClassifiedResponse response = BackendResponse::Classify(*request, OutcomeSteps::EitherError);
        if (response.Failed()) {
            // Started as a task of its own and not awaited: Send ends here while the status task
            // goes on to show the warning and unlock the form after its waits.
            StartTask(AccountFormCycle::FailureStatus(cycle, *request));
        } else if (BackendResponse::StatusAndSuccessMessagePresent(response.body)) {
            // Awaited, unlike the two other branches, because unlocking and closing must come
            // after the success message. Both then happen in the same frame as the message.
            co_await AccountFormCycle::SuccessStatus(cycle,
                                                     BackendResponse::SuccessMessageText(response.body));
            cycle.Unlock();
            closed.push_back("closed @" + std::to_string(Time::FrameCount()));
        } else {
            StartTask(AccountFormCycle::RefusalStatus(cycle, BackendResponse::ErrorsText(response.body)));
        }
    }
};

struct CycleFixture : CoreFixture {
    RecordingScreen screen;
    SignUpForm* form = nullptr;
    CycleFixture() {
        form = engine.ActiveScene().CreateObject("signup_form")->AddComponent<SignUpForm>();
        form->screen = &screen;
        // One frame passes before the submit, so the lock and the loader are noted at @1 and all
        // later frame numbers count from there.
        Frames(1); // frame 1
        form->Submit();
    }
};

} // namespace

TEST(AccountFormCycle, RefusalWaitsThenWarnsThenUnlocks) {
    CycleFixture f;
    // Index 0 is the first request sent. The comma in the error text is there on purpose: the
    // warning is expected without it.
    f.transport.Respond(0, 200, R"({"status":false,"errors":["Email, already taken"]})");
    f.Frames(30);
    // Completed in frame 2; 0.2 s = 10 frames later the loader goes and the warning shows,
    // another 10 frames later the form unlocks.
    EXPECT_EQ(f.screen.calls,
              (std::vector<std::string>{"loader on @1", "sign-up locked @1", "loader off @12",
                                        "warning Email already taken @12", "sign-up unlocked @22"}));
}

TEST(AccountFormCycle, SuccessShowsTheCleanedMessageThenTheFormCloses) {
    CycleFixture f;
    // The status is false and the answer still counts as success, because this form asks whether
    // both fields are present, not what status says.
    f.transport.Respond(0, 200, R"({"status":false,"success_message":"Welcome, Asha"})");
    f.Frames(30);
    // The unlock comes at 12 along with the message. A refusal or failure holds the form for
    // another 10 frames, until 22.
    EXPECT_EQ(f.screen.calls, (std::vector<std::string>{"loader on @1", "sign-up locked @1", "loader off @12",
                                                        "success Welcome Asha @12", "sign-up unlocked @12"}));
    EXPECT_EQ(f.form->closed, (std::vector<std::string>{"closed @12"}));
}

TEST(AccountFormCycle, FailuresRestoreTheFormAndSayWhatWentWrong) {
    struct Case {
        long status; // 0: no answer
        std::string body;
        std::string message;
    };
    for (const Case& c : {Case{0, "", GenericConstant::NETWORK_ERROR_MSG},
                          Case{500, "", GenericConstant::SERVER_ERROR_MSG}}) {
        CycleFixture f;
        if (c.status == 0) {
            f.transport.FailWithNetworkError(0, "Connection refused");
        } else {
            f.transport.Respond(0, c.status, c.body);
        }
        f.Frames(30);
        // Both failures follow the refusal's timeline, 12 for the warning and 22 for the unlock;
        // just the message differs. The empty body of the 500 answer plays no part, since the
        // transfer error is found first.
        EXPECT_EQ(f.screen.calls,
                  (std::vector<std::string>{"loader on @1", "sign-up locked @1", "loader off @12",
                                            "warning " + c.message + " @12", "sign-up unlocked @22"}));
        EXPECT_TRUE(f.store.Dump(false).empty()); // nothing is stored
    }
}

TEST(AccountFormCycle, ResubmitStopsTheRunningRequestTask) {
    CycleFixture f;
    f.form->Submit(); // a second press before the first answer
    // The first request can no longer be answered once its task has been stopped, so Respond
    // reports false. The second press is request 1.
    EXPECT_FALSE(f.transport.Respond(0, 200, R"({"status":true,"success_message":"x"})"));
    f.transport.Respond(1, 200, R"({"status":true,"success_message":"second"})");
    f.Frames(15);
    // Both presses fell in frame 1, so the second one's timeline matches that of a single press.
    // One closing entry shows that the first task never reached its end.
    EXPECT_EQ(f.screen.calls.back(), "sign-up unlocked @12");
    EXPECT_EQ(f.form->closed.size(), 1u);
}
