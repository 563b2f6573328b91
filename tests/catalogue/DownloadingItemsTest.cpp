/*
 * Drives the menu's catalogue against a recording transport: a test builds the menu, which sends
 * its catalogue request at once, then answers or fails that request, steps some frames and reads
 * the rows, the panels, the log and the key-value store. The store is both input and output,
 * because login state and class are read from it and a pressed item writes its launch data back
 * into it. Settings that shape the first request therefore have to be stored before the menu is
 * built. Table-driven tests create a new fixture for each case, so no stored key or request
 * carries over.
 */
#include <gtest/gtest.h>

#include "catalogue/ARChallengeStatusRequest.h"
#include "catalogue/GetContentByClass.h"
#include "tests/catalogue/CatalogueFixture.h"

namespace {

// The menu is a member and the fixture a base class, so the menu is destroyed before the scene,
// store and transport it was built on.
struct CatalogueTest : CatalogueFixture, ::testing::Test {
    std::unique_ptr<MenuCatalogue> ui;

    void Open() {
        ui = std::make_unique<MenuCatalogue>(*this);
        Frames(1);
    }
    // Gives the index of the first catalogue request at or after from, or a negative number when
    // there is none.
    int Contents(int from = 0) { return RequestTo("api/contents/", from); }
    // Answers one catalogue request and runs the frames after which the rows can be read. Pass
    // Contents() + 1 to reach the second request, since the default finds the first one again. The
    // assertion leaves only this helper, so the calling test still goes on after it fails.
    void Answer(const std::string& body, int from = 0) {
        ASSERT_GE(Contents(from), 0);
        transport.Respond(static_cast<std::size_t>(Contents(from)), 200, body);
        Frames(2);
    }
    // Destroyed rows can still be listed among the children, so only living ones count; otherwise
    // a rebuild would seem to double the rows.
    std::vector<SceneObject*> Rows() {
        std::vector<SceneObject*> out;
        for (auto& row : ui->rows->Children())
            if (row->IsAlive())
                out.push_back(row.get());
        return out;
    }
    // Searches the rows from the top, so when two rows hold an item of the same name the upper one
    // is returned; nullptr means that no living row has it.
    SceneObject* ItemButton(const std::string& name) {
        for (SceneObject* row : Rows())
            if (SceneObject* item = row->Find("Items/" + name))
                return item;
        return nullptr;
    }
};

// A challenge manager stand-in that records the hand-over.
struct ChallengeProbe : Behaviour, ARChallengeStatusRequest {
    // Ids in the order they were asked for, which lets a test tell no hand-over from one and from
    // a repeated one.
    std::vector<int> asked;
    void GetChallengeStatus(int challengeId) override { asked.push_back(challengeId); }
};

} // namespace

TEST(CatalogueRequestTest, CarriesPlatformClassAndTokenAsFormFieldsInOrder) {
    struct Case {
        bool signedIn;
        std::optional<std::string> stored; // "boardclassid" before the menu starts
        std::string body;
    };
    // Without a stored class the board_class field is still sent, only empty. The token comes last
    // and only when signed in, and it is form-encoded: tok+1 becomes tok%2B1, because a bare plus
    // in a form body reads as a space.
    const std::vector<Case> cases = {
        {false, std::nullopt, "content_category=1&X-PLATFORM-KEY=ARCore&board_class="},
        {false, "12", "content_category=1&X-PLATFORM-KEY=ARCore&board_class=12"},
        {true, "12", "content_category=1&X-PLATFORM-KEY=ARCore&board_class=12&X-API-KEY=tok%2B1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CatalogueFixture f;
        f.store.SetInt("loginstatus", c.signedIn ? 1 : 0);
        // The token is stored even in the signed-out cases, which proves that the login status
        // decides whether it is sent and not the mere presence of a token.
        f.store.SetString("api_token", "tok+1");
        if (c.stored)
            f.store.SetString("boardclassid", *c.stored);
        // Building the menu already sends the request, so the store must be filled above this line
        // and no frame is needed before the request is read.
        MenuCatalogue ui(f);
        const auto& request =
            f.transport.Requests().at(static_cast<std::size_t>(f.RequestTo("api/contents/")));
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, c.body);
        EXPECT_FALSE(RecordingHttpTransport::Header(request, "X-API-KEY"));
        EXPECT_TRUE(ui.circularLoader->ActiveSelf());
    }
}

// A cleared class differs from one that was never stored: the field is left out of the body
// altogether instead of being sent empty.
TEST_F(CatalogueTest, ClearingTheClassOmitsTheField) {
    Open();
    Answer(Catalogue({}));
    store.SetString("boardclassid", "9");
    ui->items->ClearBoardContentSelection();
    const auto& request = transport.Requests().back();
    EXPECT_EQ(request.body, "content_category=1&X-PLATFORM-KEY=ARCore");
    // The default "absent" would come back if the key had been deleted, so this shows that the key
    // stays and holds an empty text.
    EXPECT_EQ(store.GetString("boardclassid", "absent"), "");
}

// The nested lists are sections, then rows, then entries. The first Biology section has two rows,
// the second has one and Space has one, which makes four rows in all.
TEST_F(CatalogueTest, RowsShowTheTitleOnceUpperCasedAndItemsCarryTheirEntry) {
    Open();
    Answer(Catalogue(
        {{"Biology",
          {{Entry("1", "Heart"), Entry("2", "Lungs", {{"pre_launch_status", "0"}})}, {Entry("3", "Eye")}}},
         {"Biology", {{Entry("4", "Cell")}}},
         {"Space", {{Entry("5", "Solar", {{"rating", "5"}})}}}}));
    // Only the first of the three Biology rows carries the title, although they come from two
    // sections; the other two have an empty text.
    std::vector<std::string> titles;
    for (SceneObject* row : Rows())
        titles.push_back(row->GetComponentInChildren<Text>(true)->GetText());
    EXPECT_EQ(titles, (std::vector<std::string>{"BIOLOGY", "", "", "SPACE"}));
    EXPECT_FALSE(ui->circularLoader->ActiveSelf());

    SceneObject* heart = ItemButton("Heart");
    ASSERT_NE(heart, nullptr);
    Item* item = heart->GetComponent<Item>();
    EXPECT_EQ(item->moduleName->GetText(), "Heart");
    EXPECT_EQ(item->totalViews->GetText(), "12");
    EXPECT_EQ(item->totalReviews->GetText(), "4");
    // The mask is pulled in from the right by the missing stars: 5 - 3.5 = 1.5 stars give 27
    // units, or 18 per star. Solar below has all 5 stars and so an offset of 0.
    EXPECT_FLOAT_EQ(item->ratingMask->GetRectTransform()->OffsetMax().x, -27); // 3.5 stars
    EXPECT_FALSE(item->preLaunchGO->ActiveSelf());
    // A pre_launch_status of "0" marks an entry that is not released yet, which is what turns its
    // pre-launch badge on.
    Item* lungs = ItemButton("Lungs")->GetComponent<Item>();
    EXPECT_TRUE(lungs->preLaunchGO->ActiveSelf());
    EXPECT_EQ(lungs->preLaunchRemainingDays->GetText(), "0 days");
    EXPECT_FLOAT_EQ(ItemButton("Solar")->GetComponent<Item>()->ratingMask->GetRectTransform()->OffsetMax().x,
                    0);

    // Thumbnails are plain GETs of the entry's address; a failed one keeps the template image.
    const int thumbnail = RequestTo("content/t.png");
    // The first request for this address is the one failed here, and the icon is then read from
    // Heart, the first item built.
    ASSERT_GE(thumbnail, 0);
    EXPECT_EQ(transport.Requests()[static_cast<std::size_t>(thumbnail)].method, "GET");
    transport.FailWithNetworkError(static_cast<std::size_t>(thumbnail), "refused");
    Frames(1);
    EXPECT_TRUE(logs.Contains("refused"));
    EXPECT_EQ(item->ModuleIcon(), nullptr);
}

// Both answers use the title Biology on purpose: if the title last shown were remembered across
// fetches, the new first row would come out blank.
TEST_F(CatalogueTest, ANewFetchShowsTheFirstTitleAgainAndReplacesTheRows) {
    Open();
    Answer(Catalogue({{"Biology", {{Entry("1", "Heart")}}}}));
    ui->items->GetContents(std::string("4"));
    // The first catalogue request has been answered already, so the search starts behind it to
    // find the one GetContents has just sent.
    Answer(Catalogue({{"Biology", {{Entry("2", "Lungs")}}}}), Contents() + 1);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0]->GetComponentInChildren<Text>(true)->GetText(), "BIOLOGY");
    EXPECT_EQ(ItemButton("Heart"), nullptr);
    EXPECT_NE(ItemButton("Lungs"), nullptr);
}

TEST_F(CatalogueTest, FailuresShowOnTheLoadingPanelAndKeepTheRows) {
    Open();
    Answer(Catalogue({{"Biology", {{Entry("1", "Heart")}}}}));
    for (bool network : {true, false}) {
        // The panel is hidden before each round, so that finding it active afterwards proves this
        // failure opened it and not the one before.
        ui->loadingPanel->SetActive(false);
        ui->items->GetContents(std::string("4"));
        // GetContents sends its request during the call, so the last recorded request is the one
        // to fail.
        const std::size_t last = transport.Requests().size() - 1;
        if (network) {
            transport.FailWithNetworkError(last, "Could not connect");
        } else {
            transport.Respond(last, 503, "down");
        }
        Frames(2);
        SCOPED_TRACE(network ? "network" : "http");
        EXPECT_TRUE(ui->loadingPanel->ActiveSelf());
        // Child 0 is the part shown while a fetch runs, child 1 holds the message and child 2
        // appears after a failure. The order of the children is therefore part of what the panel's
        // users rely on.
        EXPECT_FALSE(ui->loadingPanel->Children()[0]->ActiveSelf());
        EXPECT_EQ(ui->loadingPanel->Children()[1]->GetComponent<Text>()->GetText(),
                  network ? GenericConstant::NETWORK_ERROR_MSG : GenericConstant::SERVER_ERROR_MSG);
        EXPECT_TRUE(ui->loadingPanel->Children()[2]->ActiveSelf());
        EXPECT_FALSE(ui->circularLoader->ActiveSelf()); // not left behind the busy indicator
        EXPECT_NE(ItemButton("Heart"), nullptr);
    }
    EXPECT_TRUE(logs.Contains("Error downloading Could not connect"));
}

// The status is 200 but the body cannot be parsed, so this does not take the failure path above.
// The rows come from the catalogue read earlier, and there must be one row, not the old one plus a
// copy.
TEST_F(CatalogueTest, NullBodyRebuildsThePreviousRows) {
    Open();
    Answer(Catalogue({{"Biology", {{Entry("1", "Heart")}}}}));
    ui->items->GetContents(std::string("4"));
    Answer("not json", Contents() + 1);
    EXPECT_NE(ItemButton("Heart"), nullptr);
    ASSERT_EQ(Rows().size(), 1u);
}

TEST_F(CatalogueTest, TheLogShowsASmallAnswerWholeAndOnlyTheStartAndSizeOfALargeOne) {
    std::vector<std::string> entries;
    // Forty entries make the body longer than the 256 characters the log shows, so this answer is
    // cut while the 8 characters of "not json" are logged whole.
    for (int i = 0; i < 40; ++i)
        entries.push_back(Entry(std::to_string(i), "Module " + std::to_string(i)));
    const std::string large = Catalogue({{"Biology", {entries}}});
    Open();
    Answer("not json");
    ui->items->GetContents(std::string("4"));
    Answer(large, Contents() + 1);
    std::vector<std::string> shown;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // test for the prefix.
    for (const auto& line : logs.lines)
        if (line.text.rfind("Contents - ", 0) == 0)
            shown.push_back(line.text);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Contents - not json");
    EXPECT_EQ(shown[1],
              "Contents - " + large.substr(0, 256) + "... (" + std::to_string(large.size()) + " bytes)");
    EXPECT_NE(ItemButton("Module 39"), nullptr); // the whole answer is still read
}

// Presses one item under each mix of release state, kind and login, then checks the values stored
// for the content scene and the one control the popup offers.
TEST(CatalogueLaunchTest, PressingAnItemWritesTheHandOverAndPicksTheControl) {
    struct Case {
        const char* name;
        std::string preLaunch, challenge;
        bool signedIn;
        bool launch, signIn, prelaunchText, handOver;
        int viewModeAR;
    };
    // The release state is decided first: a pre_launch_status of "0" shows the date even for a
    // challenge with a signed-in user. After that the challenge field chooses, with "1" for AR,
    // "2" for 3D and "0" for a challenge, and only the challenge depends on the login.
    const std::vector<Case> cases = {
        {"unreleased challenge shows the date only", "0", "0", true, false, false, true, false, 0},
        {"AR module", "1", "1", false, true, false, false, false, 1},
        {"3D module", "1", "2", false, true, false, false, false, 0},
        {"challenge signed out asks to sign in", "1", "0", false, false, true, false, false, 0},
        {"challenge signed in is handed over", "1", "0", true, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueFixture f;
        f.store.SetInt("loginstatus", c.signedIn ? 1 : 0);
        f.store.SetString("api_token", "tok");
        // Seeds the opposite of the expected mode, 0 where 1 is expected and 1 where 0 is
        // expected, so the check below passes only if the press really wrote the value.
        f.store.SetInt("contentmodestatus", 1 - c.viewModeAR);
        MenuCatalogue ui(f);
        ChallengeProbe* challenge = f.Make("Challenge", nullptr, false)->AddComponent<ChallengeProbe>();
        f.Frames(1);
        // The collaborator image is given as JSON text with its own quotes and escaped slashes;
        // the address requested at the end must have plain slashes again.
        f.transport.Respond(
            static_cast<std::size_t>(f.RequestTo("api/contents/")), 200,
            Catalogue({{"Biology",
                        {{Entry("42", "Heart",
                                {{"pre_launch_status", c.preLaunch},
                                 {"challenge", c.challenge},
                                 {"is_rated", "1"},
                                 {"collaborator_image", R"("https:\/\/arclass.test\/a.png")"}})}}}}));
        f.Frames(2);
        // The catalogue and thumbnail requests are already recorded by now, so the difference from
        // this count is what the press itself sent.
        const std::size_t before = f.transport.Requests().size();
        ui.items->LoadARScene("Heart");

        EXPECT_EQ(f.store.GetString("content_names"), "Heart");
        EXPECT_EQ(f.store.GetString("aburl"), "https://arclass.test/content/bundles/Heart.zip");
        EXPECT_EQ(f.store.GetString("abname"), "Heart");
        EXPECT_EQ(f.store.GetInt("abversion"), 3);
        EXPECT_EQ(f.store.GetString("content_module_name"), "Heart");
        EXPECT_EQ(f.store.GetString("content_id"), "42");
        EXPECT_EQ(f.store.GetString("api_token"), "tok");
        // The entry says it is rated in every case, but the rating is stored as 1 only for a
        // signed-in user.
        EXPECT_EQ(f.store.GetInt("content_rating_status"), c.signedIn ? 1 : 0);
        EXPECT_EQ(f.store.GetInt("assessment_status"), 0);
        EXPECT_EQ(f.store.GetInt("contentmodestatus"), c.viewModeAR);

        ModuleCollaboratorDescription* d = ui.description;
        EXPECT_TRUE(d->contentDescriptionPopup->ActiveSelf());
        EXPECT_EQ(d->contentDescription->GetText(), "About / it");
        EXPECT_EQ(d->collaboratorName->GetText(), "Ms Rao");
        EXPECT_TRUE(d->colloabratorTitle->ActiveSelf());
        EXPECT_EQ(d->launchGO->ActiveSelf(), c.launch);
        EXPECT_EQ(d->signinGO->ActiveSelf(), c.signIn);
        EXPECT_EQ(d->prelaunchDate->Object().ActiveSelf(), c.prelaunchText);
        if (c.prelaunchText) {
            EXPECT_EQ(d->prelaunchDate->GetText(), "Soon");
        }
        EXPECT_FALSE(d->m_acceptTnC->ActiveSelf());
        // The id travels as text in the catalogue and in the store, and is handed over as the
        // number 42, exactly once.
        EXPECT_EQ(challenge->asked, c.handOver ? std::vector<int>{42} : std::vector<int>{});
        // A released challenge is logged whether or not the user is signed in; only the second
        // message depends on the login.
        EXPECT_EQ(f.logs.Contains("This is ar challenge"), c.challenge == "0" && c.preLaunch == "1");
        EXPECT_EQ(f.logs.Contains("Challenge logged in"), c.handOver);
        EXPECT_TRUE(f.logs.Contains("Clicked items Heart"));
        // Only the collaborator picture is fetched; a challenge signed out sends nothing else.
        ASSERT_EQ(f.transport.Requests().size(), before + 1);
        EXPECT_EQ(f.transport.Requests().back().url, "https://arclass.test/a.png");
    }
}

// Items are looked up by name, not by the button pressed, so of two entries with the same name the
// earlier one in the catalogue is launched.
TEST_F(CatalogueTest, APressLaunchesTheFirstEntryOfThatNameAndAnUnknownNameNothing) {
    Open();
    Answer(Catalogue(
        {{"Biology", {{Entry("1", "Heart", {{"challenge", "1"}})}}}, {"Space", {{Entry("2", "Heart")}}}}));
    // A marker value: if the unknown name stored anything as content_id, this text would be gone.
    store.SetString("content_id", "before");
    ui->items->LoadARScene("Nobody");
    EXPECT_EQ(store.GetString("content_id"), "before");
    // This is the button in the Space row, whose own entry has id 2, yet the press stores id 1 and
    // the AR mode of the Biology entry.
    SceneObject* second = Rows()[1]->Find("Items/Heart");
    second->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(store.GetString("content_id"), "1");
    EXPECT_EQ(store.GetInt("contentmodestatus"), 1);
}

TEST_F(CatalogueTest, TermsToggleGatesTheLaunchControlAndIsOffWhenThePopupOpens) {
    Open();
    Answer(Catalogue({{"Biology", {{Entry("1", "Heart")}}}}));
    ModuleCollaboratorDescription* d = ui->description;
    ui->items->LoadARScene("Heart");
    Frames(1);
    Toggle* toggle = d->m_challengeTncToggle.Get();
    ASSERT_NE(toggle, nullptr);
    toggle->SetIsOn(true);
    EXPECT_TRUE(d->launchGO->ActiveSelf());
    toggle->SetIsOn(false);
    EXPECT_FALSE(d->launchGO->ActiveSelf());
    // Switched on before the popup closes, so that the off state found after reopening must come
    // from the opening itself.
    toggle->SetIsOn(true);
    d->contentDescriptionPopup->SetActive(false);
    d->contentDescriptionPopup->SetActive(true);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(d->launchGO->ActiveSelf());
}

TEST_F(CatalogueTest, ClearingTheCacheShowsTheRequestLoaderForTwoTenths) {
    Open();
    TempBundleCache cache;
    ui->items->ClearAB();
    EXPECT_TRUE(ui->requestLoader->ActiveSelf());
    // The two waits lie on either side of the limit: 0.18 seconds is still short of 0.2, and 0.18
    // + 0.04 = 0.22 is past it.
    Seconds(0.18);
    EXPECT_TRUE(ui->requestLoader->ActiveSelf());
    Seconds(0.04);
    EXPECT_FALSE(ui->requestLoader->ActiveSelf());
}

TEST_F(CatalogueTest, TryAgainAfterFailuresFetchesTheBoardsAndTheCatalogueOnce) {
    // Open() is not used here because it runs a frame, and the class strip has to be complete
    // before the first frame.
    ui = std::make_unique<MenuCatalogue>(*this);
    SceneObject* strip = Make("ClassStrip", nullptr, false);
    auto* classes = strip->AddComponent<GetContentByClass>();
    classes->classesParent = Make("Classes", strip);
    classes->classPrefab = Make("ClassTemplate", strip);
    classes->classPrefab->AddComponent<Button>();
    classes->classPrefab->SetActive(false);
    Frames(1);
    // Fails all requests sent so far, the boards as well as the catalogue, so that the retry has
    // both to fetch again.
    for (std::size_t i = 0; i < transport.Requests().size(); ++i)
        transport.FailWithNetworkError(i, "refused");
    Frames(2);
    ASSERT_TRUE(ui->loadingPanel->Children()[2]->ActiveSelf());

    // Also serves as the index from which the retry's own requests are searched, past the failed
    // ones.
    const std::size_t before = transport.Requests().size();
    const int boards = CountTo("api/get-board"), contents = CountTo("api/contents/");
    ui->items->TryAgain();
    Frames(1);
    // A retry returns the panel to its busy state: the indicator is on, the failure control is off
    // and the old message is emptied.
    EXPECT_TRUE(ui->loadingPanel->ActiveSelf());
    EXPECT_TRUE(ui->loadingPanel->Children()[0]->ActiveSelf());
    EXPECT_FALSE(ui->loadingPanel->Children()[2]->ActiveSelf());
    EXPECT_EQ(ui->loadingPanel->Children()[1]->GetComponent<Text>()->GetText(), "");
    EXPECT_EQ(CountTo("api/get-board"), boards + 1);
    EXPECT_EQ(CountTo("api/contents/"), contents + 1);

    transport.Respond(
        static_cast<std::size_t>(RequestTo("api/get-board", static_cast<int>(before))), 200,
        R"({"status":true,"data":[{"board_id":1,"board_name":"CBSE","classes":[{"id":6,"name":"Class 6"}]}]})");
    // The frames run inside Answer also deliver the board answer given just above, so both fetches
    // are finished when the panel is checked.
    Answer(Catalogue({{"Biology", {{Entry("1", "Heart")}}}}), static_cast<int>(before));
    EXPECT_FALSE(ui->loadingPanel->ActiveSelf());
    EXPECT_NE(ItemButton("Heart"), nullptr);

    // Once the boards have arrived, a later retry asks only for the catalogue.
    ui->items->TryAgain();
    Frames(1);
    EXPECT_EQ(CountTo("api/get-board"), boards + 1);
    EXPECT_EQ(CountTo("api/contents/"), contents + 2);
}

TEST(CatalogueLaunchTest, OnlyASignedInTeacherSeesTheAssignControlAndTheLaunchKeepsTheModuleToAssign) {
    struct Case {
        bool signedIn;
        const char* userType;
        bool assign;
    };
    // The type Student shows that being signed in is not enough, since the control needs the user
    // type Teacher as well.
    for (const Case& c :
         std::vector<Case>{{true, "Teacher", true}, {true, "Student", false}, {false, "", false}}) {
        SCOPED_TRACE(c.userType);
        CatalogueFixture f;
        f.store.SetInt("loginstatus", c.signedIn ? 1 : 0);
        f.store.SetString("user_type", c.userType);
        MenuCatalogue ui(f);
        f.Frames(1);
        f.transport.Respond(
            static_cast<std::size_t>(f.RequestTo("api/contents/")), 200,
            Catalogue({{"Biology", {{Entry("42", "Heart"), Entry("7", "Cell", {{"challenge", "0"}})}}}}));
        f.Frames(2);
        ui.items->LoadARScene("Heart");
        EXPECT_EQ(ui.description->assignGO->ActiveSelf(), c.assign);
        // The id is stored in all three cases, including those where the control stays hidden.
        EXPECT_EQ(f.store.GetString("content_temp_id"), "42");
        // A challenge is not assigned from here.
        ui.items->LoadARScene("Cell");
        // The same popup is used again, so for the teacher the control shown for Heart has to be
        // switched off when Cell opens.
        EXPECT_FALSE(ui.description->assignGO->ActiveSelf());
    }
}
