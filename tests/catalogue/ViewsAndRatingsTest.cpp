/*
 * Checks what the view, rating and assignment components send to the server and how each kind of
 * answer changes their fields, panels and logs. A test fills the store, adds the component, runs a
 * frame, then answers a recorded request by its index and runs another frame before it looks at
 * the outcome. Indices follow the order of sending, so a test has to know, count or search for the
 * request it answers.
 */
#include <gtest/gtest.h>

#include "catalogue/AssignContent.h"
#include "catalogue/UpdateUserRatings.h"
#include "catalogue/UpdateUserViews.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "viewing/ContentManager.h"

namespace {

struct ViewsTest : CatalogueFixture, ::testing::Test {
    UpdateUserViews* views = nullptr;

    ContentManager* manager = nullptr;

    // The reports read the open module from the scene's content manager.
    void Open(const std::string& token) {
        // The store is filled before the components exist, because the view-start request goes out
        // within this call and carries both values.
        store.SetString("api_token", token);
        store.SetString("content_id", "42");
        // The table test calls this once for each case, so the earlier manager is destroyed before
        // its successor is made.
        if (manager)
            Destroy(&manager->Object());
        // No login status is set in this fixture, so the manager sends no material requests and
        // the view start is the next request recorded.
        manager = Make("Content", nullptr, false)->AddComponent<ContentManager>();
        views = Make("Views", nullptr, false)->AddComponent<UpdateUserViews>();
        Frames(1);
    }
    std::string DeviceId() { return GenericConstant::DEVICE_UNIQUE_ID(); }
};

} // namespace

TEST_F(ViewsTest, ViewStartSendsTheTokenOnlyWhenNotBlankAndTakesANumericId) {
    struct Case {
        std::string token, answer;
        int updateId;
    };
    // The second row covers two things at once: a token of blanks, and an id sent as the string
    // "12", which is not taken as a number and leaves 0. The third has a usable id, but the
    // refused status keeps it from being stored.
    for (const Case& c : std::vector<Case>{{"tok", R"({"status":true,"data":{"update_id":12}})", 12},
                                           {"   ", R"({"status":true,"data":{"update_id":"12"}})", 0},
                                           {"tok", R"({"status":false,"data":{"update_id":12}})", 0}}) {
        SCOPED_TRACE(c.answer);
        // Requests pile up over the cases, so the count before opening is the index of the request
        // that opening causes.
        const std::size_t index = transport.Requests().size();
        Open(c.token);
        const auto& request = transport.Requests().at(index);
        EXPECT_EQ(request.url, std::string(kBase) + "api/content-view/");
        // With a blank token the field is left out altogether, not sent empty, and the body starts
        // at content_id.
        EXPECT_EQ(request.body, (c.token == "tok" ? "X-API-KEY=tok&" : "") +
                                    std::string("content_id=42&device_id=") + DeviceId());
        transport.Respond(index, 200, c.answer);
        Frames(1);
        EXPECT_EQ(views->_updateId, c.updateId);
    }
    // Looked at after the loop because the log gathers lines from all the cases; each line need
    // only have come from one of them.
    EXPECT_TRUE(logs.Contains("Update view success!"));
    EXPECT_TRUE(logs.Contains("Information is insufficient!"));
}

TEST_F(ViewsTest, ViewTimeSendsTheWholeSecondsSinceTheSceneStarted) {
    Open("tok");
    // Request 0 is the view start sent on opening. Its id 7 is kept and comes back as update_id in
    // the view-time report below.
    transport.Respond(0, 200, R"({"status":true,"data":{"update_id":7}})");
    Frames(1);
    // Set directly to save running two minutes of frames. The fraction is cut off, not rounded:
    // 125.9 is sent as 125.
    views->_timeDuration = 125.9f;
    views->SubmitContentViewTime();
    // Stops the test here if the report was not sent, since the next check reads index 1.
    ASSERT_EQ(transport.Requests().size(), 2u);
    EXPECT_EQ(transport.Requests()[1].body,
              "X-API-KEY=tok&content_id=42&update_id=7&duration=125&device_id=" + DeviceId());
    transport.Respond(1, 200, R"({"status":true,"success_message":"View time updated"})");
    Frames(1);
    EXPECT_TRUE(logs.Contains("View time updated"));

    // The clock goes on running after a report. Five frames add 0.1 seconds, that is 0.02 a frame;
    // the tolerance leaves room for float rounding at values near 126.
    const float before = views->_timeDuration;
    Frames(5);
    EXPECT_NEAR(views->_timeDuration - before, 0.1f, 1e-4f);
}

TEST_F(ViewsTest, SignedOutSendsNoViewTime) {
    // Two spaces count as signed out. The view start is still sent on opening, so the expected
    // total is one request and not zero.
    Open("  ");
    views->SubmitContentViewTime();
    EXPECT_EQ(transport.Requests().size(), 1u);
    EXPECT_TRUE(logs.Contains("User is not login!"));
}

// One fixture lives through all six exits, so the counter in its store carries over, while the
// panel and the rating component are made anew each time, as they would be on entering the scene
// again.
TEST(RatingTest, ExitCounterShowsThePanelOnTheFirstAndEveryFourthExit) {
    CatalogueFixture f;
    f.store.SetInt("loginstatus", 1);
    f.store.SetString("api_token", "tok");
    f.engine.Scenes().Register("MainMenu", 0, [](Scene&) { return true; });
    std::vector<int> counters;
    std::vector<bool> shown;
    for (int exit = 0; exit < 6; ++exit) {
        // Held through a pointer so that it can end before the frame runs; by then the panel
        // reference is set and the component can wake with it.
        Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
        SceneObject* panel = f.Make("RatingPanel", nullptr);
        panel->SetActive(false);
        auto* ratings = f.Make("Ratings", nullptr, false)->AddComponent<UpdateUserRatings>();
        ratings->_ratingPanel = panel;
        delete hold;
        f.Frames(1);
        ratings->InitRating();
        // Read after the call, so this is the counter's new value. The first exit leaves 0 and
        // shows the panel, the next three leave 1, 2 and 3 without it, and the fifth wraps to 0
        // and shows it again.
        counters.push_back(f.store.GetInt("rating_panel_display_counter"));
        shown.push_back(panel->ActiveSelf());
        Destroy(panel);
        Destroy(&ratings->Object());
        f.Frames(1);
    }
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, false}));
}

// One component is taken through four presses of accept in turn: no star chosen, a server error, a
// refusal and a success. The request indices 0, 1 and 2 hold only because the first press sends
// nothing and each later one sends exactly one request.
TEST(RatingTest, StarsAcceptAndBackToTheMenu) {
    CatalogueFixture f;
    f.store.SetString("api_token", "tok");
    f.store.SetString("content_id", "42");
    // Created while signed out, so that it sends no material requests.
    f.Make("Content", nullptr, false)->AddComponent<ContentManager>();
    f.store.SetInt("loginstatus", 1);
    bool menuLoaded = false;
    // The assignment both records that the scene was loaded and supplies the true that the builder
    // has to return.
    f.engine.Scenes().Register("MainMenu", 0, [&](Scene&) { return menuLoaded = true; });
    Scene::WakeSuspension* hold = new Scene::WakeSuspension(f.SceneNow());
    auto* ratings = f.Make("Ratings", nullptr, false)->AddComponent<UpdateUserRatings>();
    for (int i = 0; i < 5; ++i) {
        Button* star = f.MakeWith<Button>("Star" + std::to_string(i + 1), nullptr);
        // The fill has to be the star's first child, as the check further down reads
        // Children()[0]. It starts hidden, so a lit one was lit by a rating.
        f.Make("Fill", &star->Object())->SetActive(false);
        ratings->starButton.emplace_back(star);
    }
    ratings->acceptButton = f.MakeWith<Button>("Accept", nullptr);
    // Starts disabled so that the later check proves that choosing a star enables it.
    ratings->acceptButton->interactable = false;
    ratings->_spinner = f.Make("Spinner", nullptr);
    ratings->_ratingSuccessPanel = f.Make("Success", nullptr);
    ratings->_ratingSuccessPanel->SetActive(false);
    ratings->_ratingMessage = f.MakeWith<Text>("Message", nullptr);
    delete hold;
    f.Frames(1);

    // No star chosen: nothing is sent, whatever calls accept.
    ratings->AcceptRating();
    EXPECT_TRUE(f.transport.Requests().empty());

    // Going from three stars down to one checks that the fills of stars 2 and 3 are cleared again,
    // and that the last choice is the one sent.
    ratings->RateApplication(3);
    ratings->RateApplication(1);
    std::vector<bool> filled;
    for (auto& star : ratings->starButton)
        filled.push_back(star->Object().Children()[0]->ActiveSelf());
    EXPECT_EQ(filled, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(ratings->acceptButton->interactable);

    ratings->AcceptRating();
    const auto& request = f.transport.Requests().at(0);
    EXPECT_EQ(request.url, std::string(CatalogueFixture::kBase) + "api/rating/");
    EXPECT_EQ(request.body, "content_id=42&rating=1");
    EXPECT_EQ(RecordingHttpTransport::Header(request, "X-API-KEY"), "tok");

    f.transport.Respond(0, 503, "down");
    f.Frames(1);
    EXPECT_TRUE(f.logs.Contains("There is server error!"));
    EXPECT_FALSE(ratings->_spinner->ActiveSelf()); // not left locked behind the spinner
    EXPECT_TRUE(ratings->_ratingMessage->Object().ActiveSelf());
    EXPECT_EQ(ratings->_ratingMessage->GetText(), GenericConstant::SERVER_ERROR_MSG);

    // A refusal is shown as such, never as thanks.
    ratings->AcceptRating();
    // Checked before the answer arrives: pressing accept again clears the server error left by the
    // previous try.
    EXPECT_FALSE(ratings->_ratingMessage->Object().ActiveSelf());
    f.transport.Respond(1, 200, R"({"status":false,"errors":["Choose one to five stars."]})");
    f.Frames(1);
    EXPECT_FALSE(ratings->_ratingSuccessPanel->ActiveSelf());
    EXPECT_FALSE(ratings->_spinner->ActiveSelf());
    EXPECT_EQ(ratings->_ratingMessage->GetText(), "Choose one to five stars.");
    EXPECT_FALSE(f.logs.Contains("Updated content rating success!"));

    ratings->AcceptRating();
    // An answer with no status field counts as success; the refusal above said false outright.
    f.transport.Respond(2, 200, "{}");
    f.Frames(1);
    EXPECT_TRUE(f.logs.Contains("Updated content rating success!"));
    EXPECT_TRUE(ratings->_ratingSuccessPanel->ActiveSelf());
    // The menu follows about three seconds after the thanks: not yet at 2.9 seconds, loaded by
    // 3.1. The gap on either side absorbs the length of a frame.
    f.Seconds(2.9);
    EXPECT_FALSE(menuLoaded);
    f.Seconds(0.2);
    EXPECT_TRUE(menuLoaded);
}

// Sends two assignments from one component: the first is refused, so only its errors are logged
// and the loader is hidden again; the second is accepted and leads to the game play scene.
TEST(AssignContentTest, AcceptedAnswerOpensTheGamePlaySceneARefusalLogsTheErrors) {
    CatalogueFixture f;
    f.store.SetString("api_token", "tok");
    // The id is taken from content_temp_id here, not from content_id as in the view and rating
    // reports, though it is sent under the name content_id.
    f.store.SetString("content_temp_id", "42");
    bool opened = false;
    f.engine.Scenes().Register("GamePlayNormalMode", 2, [&](Scene&) { return opened = true; });
    MenuCatalogue ui(f);
    auto* assign = f.Make("Assign", nullptr, false)->AddComponent<AssignContent>();
    f.Frames(1);

    assign->SendAssignContentRequest();
    EXPECT_TRUE(ui.requestLoader->ActiveSelf());
    // Searched for by address, because the menu catalogue built above may have requests of its own
    // in the list. A negative result means none was found, so it is checked before the cast to an
    // unsigned index.
    const int index = f.RequestTo("api/assign-contents/");
    ASSERT_GE(index, 0);
    const auto& request = f.transport.Requests()[static_cast<std::size_t>(index)];
    EXPECT_EQ(request.body, "content_id=42");
    EXPECT_EQ(RecordingHttpTransport::Header(request, "X-API-KEY"), "tok");
    // The error texts are joined with nothing between them and lose their commas: "Only teachers,
    // " and "may assign" become "Only teachers may assign".
    f.transport.Respond(static_cast<std::size_t>(index), 200,
                        R"({"status":false,"errors":["Only teachers, ","may assign"]})");
    f.Frames(1);
    EXPECT_TRUE(f.logs.Contains("Only teachers may assign"));
    EXPECT_FALSE(ui.requestLoader->ActiveSelf());

    assign->SendAssignContentRequest();
    // The status is false here as well, yet with a success_message and no errors the answer is
    // taken as accepted. The comma is dropped from the logged text in the same way.
    f.transport.Respond(f.transport.Requests().size() - 1, 200,
                        R"({"status":false,"success_message":"Assigned, ok"})");
    f.Frames(1);
    EXPECT_TRUE(f.logs.Contains("Assigned ok"));
    EXPECT_TRUE(f.logs.Contains("Load game play scene"));
    f.Seconds(1.1);
    EXPECT_TRUE(opened);
}

// Runs the same assignment against a broken connection and against an HTTP error; each has its own
// log line, and neither may open the scene or leave the loader up.
TEST(AssignContentTest, AFailedTransferLogsItsKindAndHidesTheLoader) {
    for (bool network : {true, false}) {
        SCOPED_TRACE(network ? "network" : "http");
        // A fresh fixture for each pass, so a line logged in the first cannot satisfy or spoil a
        // check in the second.
        CatalogueFixture f;
        f.store.SetString("api_token", "tok");
        MenuCatalogue ui(f);
        auto* assign = f.Make("Assign", nullptr, false)->AddComponent<AssignContent>();
        f.Frames(1);
        assign->SendAssignContentRequest();
        const int index = f.RequestTo("api/assign-contents/");
        ASSERT_GE(index, 0);
        // The 500 answer carries a body that looks accepted, which shows that the HTTP status is
        // judged before the body.
        if (network)
            f.transport.FailWithNetworkError(static_cast<std::size_t>(index), "down");
        else
            f.transport.Respond(static_cast<std::size_t>(index), 500,
                                R"({"status":true,"success_message":"x"})");
        f.Frames(1);
        EXPECT_TRUE(
            f.logs.Contains(network ? "There is internet connection error!" : "There is server error!"));
        EXPECT_FALSE(f.logs.Contains("Load game play scene"));
        EXPECT_FALSE(ui.requestLoader->ActiveSelf());
    }
}
