/*
 * Checks how the challenge manager asks the server whether the user may take a challenge and how
 * the answer switches the menu's description popup. A call sends the request; the answer then
 * shows either the terms or a message in the attempts panel, and accepting the terms shows the
 * launch control. The fixture brings the popup to a known state first, with all three hidden, so
 * whatever is active later was switched on by the steps of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "challenge/ARChallengeManager.h"
#include "challenge/ChallengeRegistration.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

// The main menu's catalogue with the challenge manager beside it, the user signed in.
struct StatusTest : ::testing::Test, CatalogueFixture {
    // Built from the catalogue fixture, which as a base class is complete before any member is
    // initialised.
    MenuCatalogue menu{*this};
    ARChallengeManager* manager = nullptr;

    StatusTest() {
        RegisterChallengeTypes(Registry::Global());
        manager = Make("ARChallengeManager", nullptr, false)->AddComponent<ARChallengeManager>();
        AppLocalDBManager::ApiToken("tok");
        AppLocalDBManager::LoginStatus(true);
        store.SetString("content_id", "42"); // the pressed challenge, as the launch step stores it
        Frames(1);
        // As the launch step leaves the popup before it hands over.
        menu.description->contentDescriptionPopup->SetActive(true);
        // All three start hidden, so the tests of failures and late answers can tell "left alone"
        // from "switched on".
        menu.description->m_acceptTnC->SetActive(false);
        menu.description->maxAttemptExausted->SetActive(false);
        menu.description->launchGO->SetActive(false);
    }
    // Counts parents too, so something switched on inside a closed popup is reported as hidden.
    bool Active(const Ref<SceneObject>& object) { return object->ActiveInHierarchy(); }
    std::string ExhaustedText() {
        // The message is read from the first child of the attempts panel, which therefore has to
        // carry the text component.
        return menu.description->maxAttemptExausted->Children().front()->GetComponent<Text>()->GetText();
    }
};

} // namespace

TEST_F(StatusTest, SendsTheIdAndTheTokenAsFormFieldsInOrder) {
    // The menu may already have sent requests of its own, so the new one is found by counting
    // first instead of assuming index 0.
    const std::size_t index = transport.Requests().size();
    manager->GetChallengeStatus(42);
    ASSERT_EQ(transport.Requests().size(), index + 1);
    const auto& request = transport.Requests()[index];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, std::string(kBase) + "api/ar-challenge/");
    // The body is compared as one string, which fixes the order of the fields as well as their
    // values.
    EXPECT_EQ(request.body, "challenge_id=42&X-API-KEY=tok");
    EXPECT_EQ(RecordingHttpTransport::Header(request, "Content-Type"), "application/x-www-form-urlencoded");
    // The token travels in the body only.
    EXPECT_FALSE(RecordingHttpTransport::Header(request, "X-API-KEY"));
}

TEST_F(StatusTest, TheAnswerOffersTheTermsOrTheServersAttemptsMessage) {
    struct Case {
        std::string name, answer;
        bool terms;
        std::string exhaustedText, log;
    };
    // In the second row the message loses its comma and both quotes before it is shown and logged.
    // In the third the status is the string "true", not the boolean, and is treated as a refusal.
    for (const Case& c : std::vector<Case>{
             {"true offers the terms", R"({"status":true,"message":"You have 3 attempts left."})", true, "",
              "success_message You have 3 attempts left."},
             {"false shows the message without quotes and commas",
              R"({"status":false,"message":"You have used all 3 attempts, of this \"challenge\"."})", false,
              "You have used all 3 attempts of this challenge.",
              "error_message You have used all 3 attempts of this challenge."},
             {"the string true does not count", R"({"status":"true","message":"No"})", false, "No",
              "error_message No"},
         }) {
        SCOPED_TRACE(c.name);
        const std::size_t index = transport.Requests().size();
        manager->GetChallengeStatus(42);
        transport.Respond(index, 200, c.answer);
        Frames(1);
        // The popup is not reset between rows, so a refusal after an offer must also hide the
        // terms that the row before it showed, not just show the message.
        EXPECT_EQ(Active(menu.description->m_acceptTnC), c.terms);
        EXPECT_EQ(Active(menu.description->maxAttemptExausted), !c.terms);
        if (!c.terms) {
            EXPECT_EQ(ExhaustedText(), c.exhaustedText);
        }
        EXPECT_TRUE(logs.Contains(c.log));
    }
    // Accepting the terms shows the launch control; ShowLaunch switches it too.
    manager->GetChallengeStatus(42);
    // The last row ended in a refusal, so a fresh acceptance brings the terms back before the
    // toggle is switched on.
    transport.Respond(transport.Requests().size() - 1, 200, R"({"status":true,"message":"ok"})");
    Frames(1);
    menu.description->m_challengeTncToggle->SetIsOn(true);
    EXPECT_TRUE(Active(menu.description->launchGO));
    manager->ShowLaunch(false);
    EXPECT_FALSE(Active(menu.description->launchGO));
    manager->ShowLaunch(true);
    EXPECT_TRUE(Active(menu.description->launchGO));
}

// No answer to go by: no terms, and the user is told why instead of facing an empty popup.
TEST_F(StatusTest, FailuresAndEmptyAnswersTellTheUserAndOfferNoTerms) {
    struct Case {
        std::string name;
        bool network;
        long status;
        std::string body;
        bool logged;
    };
    // The 503 row says true in its body, which must not count. It also logs the same connection
    // line as a real network failure, while the two unreadable answers with status 200 log no such
    // line.
    for (const Case& c : std::vector<Case>{{"network error", true, 0, "", true},
                                           {"HTTP error", false, 503, R"({"status":true})", true},
                                           {"not JSON", false, 200, "<html>", false},
                                           {"JSON null", false, 200, "null", false}}) {
        SCOPED_TRACE(c.name);
        // Empties the log, since the last two rows check that a line logged by the first two is
        // absent.
        logs.Take();
        const std::size_t index = transport.Requests().size();
        manager->GetChallengeStatus(42);
        if (c.network)
            transport.FailWithNetworkError(index, "Could not connect");
        else
            transport.Respond(index, c.status, c.body);
        Frames(1);
        EXPECT_FALSE(Active(menu.description->m_acceptTnC));
        EXPECT_TRUE(Active(menu.description->maxAttemptExausted));
        // The four failures share one fixed text, shown in the panel otherwise used for exhausted
        // attempts.
        EXPECT_EQ(ExhaustedText(),
                  "Could not check this challenge. Please check your connection and try again.");
        EXPECT_FALSE(Active(menu.description->launchGO));
        EXPECT_EQ(logs.Contains("There is internet connection error!"), c.logged);
        if (c.network) {
            EXPECT_TRUE(logs.Contains("Could not connect"));
        }
    }
}

// The answer is matched against the module in the store at the time it arrives: the question was
// about 42, the store now says 5, so the answer is dropped and both panels stay hidden as the
// constructor left them.
TEST_F(StatusTest, AnAnswerForAModuleNoLongerShownChangesNothing) {
    const std::size_t index = transport.Requests().size();
    manager->GetChallengeStatus(42);
    store.SetString("content_id", "5"); // another module pressed meanwhile
    transport.Respond(index, 200, R"({"status":false,"message":"You have used all 3 attempts."})");
    Frames(1);
    EXPECT_FALSE(Active(menu.description->maxAttemptExausted));
    EXPECT_FALSE(Active(menu.description->m_acceptTnC));
}

// Only one manager stays alive. The test adds a second, sees it go, then presses a challenge in
// the catalogue and follows the press to the request sent.
TEST_F(StatusTest, ALaterManagerRemovesItselfAndTheCataloguePressReachesTheFirst) {
    // Held as a Ref because it reads as false once its object is destroyed, where a plain pointer
    // would be left dangling.
    Ref<SceneObject> second = Make("Second", nullptr, false);
    second->AddComponent<ARChallengeManager>();
    Frames(1);
    EXPECT_FALSE(second) << "the later one is destroyed";
    EXPECT_EQ(ARChallengeManager::Instance(), manager);

    // The catalogue is filled with a single challenge, Plants with id 9. The request must
    // therefore carry 9 and not the 42 that the constructor stored.
    transport.Respond(static_cast<std::size_t>(RequestTo("api/contents/")), 200,
                      Catalogue({{"Challenges", {{Entry("9", "Plants", {{"challenge", "0"}})}}}}));
    Frames(2);
    menu.items->LoadARScene("Plants");
    ASSERT_GE(RequestTo("api/ar-challenge/"), 0);
    EXPECT_EQ(transport.Requests()[static_cast<std::size_t>(RequestTo("api/ar-challenge/"))].body,
              "challenge_id=9&X-API-KEY=tok");
}
