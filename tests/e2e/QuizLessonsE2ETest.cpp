#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/json/JsonNode.h"
#include "tests/e2e/DemoServerFixture.h"
#include "tests/e2e/E2EProcess.h"

namespace {

const std::string kDigestive = "Canvas/CataloguePanel/Rows/Content/Biology/Items/Digestive System";
const std::string kFractions = "Canvas/CataloguePanel/Rows/Content/Mathematics/Items/Fractions";
const std::string kQuiz = "ContentParent/DigestiveSystem";
const std::string kShape = "ContentParent/Fractions";

// The headless app driven one command at a time through a named pipe, so that a step can depend
// on an earlier answer: the quiz asks for an organ chosen at random.
class Session {
  public:
    ~Session() { Finish(); }

    bool Start(const std::vector<std::string>& argv, const std::string& pipe, const std::string& out,
               const std::string& err) {
        std::signal(SIGPIPE, SIG_IGN); // an app that died answers nothing; the test says so
        out_ = out;
        ::unlink(pipe.c_str());
        if (::mkfifo(pipe.c_str(), 0600) != 0 || !app_.Start(argv, out, err))
            return false;
        // The app opens the pipe for reading once it runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (fd_ < 0 && std::chrono::steady_clock::now() < deadline) {
            fd_ = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd_ < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (fd_ >= 0)
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return fd_ >= 0;
    }

    // Sends one command and waits up to `seconds` of wall-clock time for its answer.
    JsonNode Send(const std::string& command, double seconds = 120) {
        const std::string line = command + "\n";
        if (fd_ < 0 || ::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return JsonNode();
        ++sent_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = E2EProcess::ReadFile(out_);
            std::vector<std::string> lines;
            size_t start = 0;
            for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
                lines.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            if (lines.size() >= sent_)
                return JsonNode::Parse(lines[sent_ - 1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return JsonNode();
    }

    // Every command, expecting each to succeed; the answers.
    std::vector<JsonNode> SendAll(const std::vector<std::string>& commands) {
        std::vector<JsonNode> answers;
        for (const std::string& command : commands) {
            answers.push_back(Send(command));
            EXPECT_TRUE(answers.back()["ok"].AsBool()) << command << " -> " << answers.back().ToJsonText();
        }
        return answers;
    }

    void Finish() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        app_.Wait(30);
    }

  private:
    E2EProcess app_;
    std::string out_;
    int fd_ = -1;
    size_t sent_ = 0;
};

class QuizLessonsE2E : public DemoServerFixture {
  protected:
    QuizLessonsE2E() : DemoServerFixture("quizlessons") {}

    bool StartApp(Session& session) {
        return session.Start({kBin + "/arclass", "--headless", "--script", Path("script.pipe"), "--data-dir",
                              Path("data"), "--server", ServerUrl()},
                             Path("script.pipe"), Path("app.out"), Path("app.err"));
    }

    // Signed in, past the help video, on the main menu.
    void SignIn(Session& session) {
        session.SendAll(Steps({PastTheHelpVideoSteps(),
                               SignInSteps(),
                               {Until("Canvas/initialLoadingPanel", R"("active":false)", 30)}}));
    }

    // From the catalogue entry to the module's model on the 3D stage.
    void Launch(Session& session, const std::string& entry, const std::string& model) {
        session.SendAll({Click(entry),
                         Until("Canvas/contentDescriptionPopup/Card/launchGO", R"("active":true)", 5),
                         Click("Canvas/contentDescriptionPopup/Card/launchGO"),
                         R"({"cmd":"until","scene":"GamePlayNormalMode","timeout":20})",
                         Until("Canvas/CautionPanel", R"("active":true)", 2),
                         Click("Canvas/CautionPanel/Card/OK"), Until(model, R"("active":true)", 20)});
    }

    std::string Text(Session& session, const std::string& path) {
        return session.Send(Dump(path))["objects"][0]["text"].AsString();
    }
};

std::string Touch(int y, const char* phase) {
    return R"({"cmd":"touch","touches":[{"id":0,"x":96,"y":)" + std::to_string(y) + R"(,"phase":")" + phase +
           R"("}]})";
}

} // namespace

// The quiz asks for an organ at random: tapping it shows the right sign and the organ's glow and
// locks the organs until the next name; tapping another organ then shows the wrong sign, and the
// wrong organ's glow goes again after 3 s. Once all ten are found the closing card shows.
TEST_F(QuizLessonsE2E, TheDigestiveQuizAnswersTheAskedOrganRightAndAnotherWrong) {
    Session session;
    ASSERT_TRUE(StartApp(session)) << AppErrors();
    SignIn(session);
    // Signed in with no class chosen, the catalogue shows every module: the digestive system is in
    // the first row.
    session.SendAll({Until(kDigestive, R"("active":true)", 10)});
    Launch(session, kDigestive, kQuiz + "/QuizCanvas/StartCard/StartButton");
    session.SendAll({Click(kQuiz + "/QuizCanvas/StartCard/StartButton"),
                     Until(kQuiz + "/QuizCanvas/QuizBar", R"("active":true)", 1),
                     Until(kQuiz + "/QuizCanvas/StartCard", R"("active":false)", 1),
                     // The first name comes after 3 s; the organs have moved out after 500 frames.
                     R"({"cmd":"wait","seconds":12})"});
    const std::string asked = Text(session, kQuiz + "/QuizCanvas/QuizBar/partName");
    const std::vector<std::string> organs = {"Mouth",    "SalivaryGland",  "Oesophagus",
                                             "Stomach",  "Liver",          "GallBladder",
                                             "Pancreas", "SmallIntestine", "LargeIntestine"};
    ASSERT_NE(std::find(organs.begin(), organs.end(), asked), organs.end()) << "asked: '" << asked << "'";

    const std::string organs3d = kQuiz + "/DigestiveSystem/";
    std::vector<JsonNode> right =
        session.SendAll({Click(organs3d + asked), Dump(kQuiz + "/QuizCanvas/QuizBar/statusImg"),
                         Until(organs3d + asked + "/" + asked + "Glow", R"("active":true)", 1)});
    EXPECT_EQ(right[1]["objects"][0]["sprite"].AsString(), "SuccessIcon");
    EXPECT_TRUE(right[1]["objects"][0]["active"].AsBool());

    // The next name after 3 s and its fade (111 frames); then a wrong organ (not the one just found, which
    // cannot be tapped now).
    session.SendAll({R"({"cmd":"wait","seconds":6})"});
    const std::string next = Text(session, kQuiz + "/QuizCanvas/QuizBar/partName");
    ASSERT_NE(next, asked);
    std::string wrong;
    for (const std::string& organ : organs) {
        if (organ != asked && organ != next) {
            wrong = organ;
            break;
        }
    }
    std::vector<JsonNode> miss =
        session.SendAll({Until(organs3d + wrong + "/" + wrong + "Glow", R"("active":false)", 1),
                         Click(organs3d + wrong), Dump(kQuiz + "/QuizCanvas/QuizBar/statusImg"),
                         Until(organs3d + wrong + "/" + wrong + "Glow", R"("active":true)", 1),
                         R"({"cmd":"wait","seconds":3.2})",
                         Until(organs3d + wrong + "/" + wrong + "Glow", R"("active":false)", 1),
                         Dump(kQuiz + "/QuizCanvas/QuizBar/partName"),
                         // The organ found first keeps its glow.
                         Until(organs3d + asked + "/" + asked + "Glow", R"("active":true)", 1)});
    EXPECT_EQ(miss[2]["objects"][0]["sprite"].AsString(), "WarningIcon");
    EXPECT_EQ(miss[6]["objects"][0]["text"].AsString(), next); // the question stays

    // The other nine found in turn, "Ractum" last: the closing card replaces the quiz bar.
    std::vector<std::string> found{asked};
    for (int question = 0; question < 9; ++question) {
        const std::string organ = Text(session, kQuiz + "/QuizCanvas/QuizBar/partName");
        ASSERT_EQ(std::find(found.begin(), found.end(), organ), found.end()) << organ << " asked twice";
        found.push_back(organ);
        session.SendAll({Click(organs3d + organ), R"({"cmd":"wait","seconds":6})"});
    }
    EXPECT_EQ(found.back(), "Ractum");
    session.SendAll({Until(kQuiz + "/QuizCanvas/DoneCard", R"("active":true)", 1),
                     Until(kQuiz + "/QuizCanvas/QuizBar", R"("active":false)", 1)});
    EXPECT_NE(session.Send(R"({"cmd":"logs"})")["lines"].ToJsonText().find("Done QA."), std::string::npos);
    session.Finish();
}

// The fractions module: pieces of the bar tapped count into the numerator shown beside it, a
// piece tapped again counts out, the counter has reached its end and a cloud drifts.
TEST_F(QuizLessonsE2E, TheFractionsBarCountsTappedPiecesIntoTheNumerator) {
    Session session;
    ASSERT_TRUE(StartApp(session)) << AppErrors();
    SignIn(session);
    session.SendAll({Until(kFractions, R"("active":true)", 10)});
    // The Mathematics row starts below the rows' view: drag the rows up 100 px at a time, the finger
    // on a card that is in view and holding still before it lifts, until the card is in view too.
    for (int tries = 0; tries < 12; ++tries) {
        const JsonNode rows = session.Send(Dump("Canvas/CataloguePanel/Rows/Content"))["objects"];
        if (FindIn(rows, "Fractions")["position"][1].AsDouble() > 60)
            break;
        int from = -1;
        const JsonNode categories = rows[0]["children"];
        for (size_t row = 0; row < categories.Size() && from < 0; ++row) {
            const JsonNode cards = FindIn(categories[row], "Items")["children"];
            for (size_t card = 0; card < cards.Size() && from < 0; ++card) {
                const double y = cards[card]["position"][1].AsDouble();
                if (y > 40 && y < 300)
                    from = static_cast<int>(y);
            }
        }
        ASSERT_GE(from, 0) << "no card in the rows' view to drag";
        std::vector<std::string> drag{Touch(from, "Began"), Touch(from + 50, "Moved"),
                                      Touch(from + 100, "Moved")};
        for (int frame = 0; frame < 12; ++frame)
            drag.push_back(Touch(from + 100, "Stationary"));
        drag.push_back(Touch(from + 100, "Ended"));
        drag.push_back(R"({"cmd":"wait","seconds":1})");
        session.SendAll(drag);
    }
    Launch(session, kFractions, kShape + "/Fractions/Bar/Piece1");

    const std::string bar = kShape + "/Fractions/Bar/";
    const std::string display = kShape + "/FractionCanvas/displayFractionUI";
    session.SendAll({R"({"cmd":"wait","seconds":2.5})", Until(display, R"("active":false)", 1),
                     Until(kShape + "/FractionCanvas/Heading/Parts", R"("text":"4 EQUAL PARTS")", 1),
                     Until(kShape + "/Sky/Cloud", R"("active":true)", 1), Click(bar + "Piece1"),
                     Until(display, R"("active":true)", 1),
                     Until(display + "/fractionNumerator", R"("text":"1")", 1), Click(bar + "Piece3"),
                     Until(display + "/fractionNumerator", R"("text":"2")", 1), Click(bar + "Piece1"),
                     Until(display + "/fractionNumerator", R"("text":"1")", 1), Click(bar + "Piece3"),
                     Until(display + "/fractionNumerator", R"("text":"0")", 1),
                     Until(display, R"("active":false)", 1)});
    session.Finish();
}
