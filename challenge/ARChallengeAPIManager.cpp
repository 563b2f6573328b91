/*
 * Turns a finished run into one form, sends it and passes the evaluation to the shuffle manager
 * for display. SubmitChallengeScore builds the form once and keeps it in `submitted`, so
 * SendScoreAgain repeats the same figures. The task tracks its progress in `sending` and
 * `lastSendFailed`, which decide whether a repeat is accepted. After the transfer there are three
 * outcomes: a failure that offers a resend, a refusal that shows only its reason, and a result
 * that ReadResult stores and ShowResult displays.
 */
#include "challenge/ARChallengeAPIManager.h"

#include <charconv>

#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "challenge/ARChallengeTimeManager.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/http/WebRequest.h"
#include "platform/json/FormUtility.h"
#include "platform/store/PreferenceStore.h"

namespace {
constexpr const char* kNotSent = "Your result could not be sent.";

// A cleaned text as a decimal integer; 0 (no further attempt offered) when it is none.
int ParseAttempts(const std::string& text) {
    // "3" gives 3, while an empty text, "3x" and a number too large for an int all give 0.
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters, which from_chars alone would accept after a valid
    // leading number.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}
} // namespace

void ARChallengeAPIManager::Awake() {
    ClaimSingleton(_instance, this);
}

std::string ARChallengeAPIManager::URLCorrection(std::string text) {
    return FormUtility::URLCorrection(std::move(text));
}

void ARChallengeAPIManager::SubmitChallengeScore() {
    // Later calls do nothing, even after a failed send; repeating is left to SendScoreAgain.
    if (apiCallStatus)
        return;
    if (ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance())
        run->DisableContent();
    // The figures are fixed at this moment, so a later resend does not report a longer duration.
    submitted = BuildForm();
    StartTask(SubmitChallengeScoreTask(submitted));
    apiCallStatus = true;
}

void ARChallengeAPIManager::SendScoreAgain() {
    // Refuses a repeat while a request is under way, after a success and after a refusal, since
    // only a failed transfer sets `lastSendFailed`.
    if (!lastSendFailed || sending)
        return;
    StartTask(SubmitChallengeScoreTask(submitted));
}

WebForm ARChallengeAPIManager::BuildForm() const {
    ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance();
    ARChallengeScoreManager* score = run ? run->ChallengeScoreManager() : nullptr;
    ARChallengeTimeManager* time = run ? run->ArChallengeTimeManager() : nullptr;
    const int total = run ? run->ChallengesLength() : 0;
    // The right count first: computing it leaves the wrong count behind.
    const int right = score ? score->CalculateFinalScore() : 0;
    // With 5 questions and 3 right this is 2. Without a score manager no question counts as right
    // and all of them count as wrong.
    const int wrong = score ? score->GetWrongAttempts() : total;
    WebForm form;
    form.AddField("challenge_id", PreferenceStore::Current().GetString(GenericConstant::CONTENT_ID_KEY));
    form.AddField("total_question", total);
    form.AddField("right_answer", right);
    form.AddField("wrong_answer", wrong);
    BackendRequest::AddToken(form);
    form.AddField("duration", time ? time->TimeInSecond() : 0);
    return form;
}

Task ARChallengeAPIManager::SubmitChallengeScoreTask(WebForm form) {
    sending = true;
    // Reset for each attempt, so the resend offer depends on the latest transfer alone.
    lastSendFailed = false;
    SetActive(_sendAgainButton, false);
    SetActive(_sendingPanel, true);
    const std::shared_ptr<WebRequest> request =
        BackendRequest::Post(GenericConstant::SUBMIT_CHALLENGE_API, form);
    // The member exposes the current request, while the local pointer keeps this one alive across
    // the wait even if the member is replaced.
    download = request;
    request->SendWebRequest();
    co_await *request;
    // Cleared before the outcome is examined, so every exit below leaves a resend possible if the
    // transfer failed.
    sending = false;
    SetActive(_sendingPanel, false);
    if (request->IsNetworkError() || request->IsHttpError()) {
        Log::Error(request->IsNetworkError() ? "Internet connection error!" : "Server error!");
        // No evaluation came back: say so, and keep the result for another try.
        lastSendFailed = true;
        // Attempts are 0 until an evaluation has arrived, so a failed first send sets this and
        // ShowResult knows to bring the retry button back.
        retryHiddenByFailure = remaining_attempts <= 0;
        SetActive(_sendAgainButton, true);
        ShowFailure(kNotSent, BackendResponse::FailureMessage(*request));
        co_return;
    }
    jsnObj = JsonNode::Parse(request->Text());
    // A false return leaves the stored result fields untouched, so the refusal is shown with
    // whatever they held before.
    if (!ReadResult(jsnObj)) {
        // A refusal (attempts used up, session ended) carries no evaluation, only its reason.
        const std::string reason =
            FormUtility::WebMessageFormatCorrectionType_2(jsnObj["message"].AsString());
        ShowFailure(reason.empty() ? kNotSent : reason, footer_msg);
        co_return;
    }
    ShowResult();
}

bool ARChallengeAPIManager::ReadResult(const JsonNode& answer) {
    if (answer.IsNull() || !answer.Has("data"))
        return false;
    const JsonNode data = answer["data"];
    // The JSON text of a string still has its quotes, which the correction strips, so a score sent
    // as "85" or as 85 ends up as the same text.
    header_msg = URLCorrection(data["headerMessage"].ToJsonText());
    final_score = URLCorrection(data["score"].ToJsonText());
    time_taken = URLCorrection(data["time"].ToJsonText());
    percentile_score = URLCorrection(data["percentile"].ToJsonText());
    footer_msg = URLCorrection(data["footerMessage"].ToJsonText());
    // Parsed after the quotes are gone, because a leading quote would make the number unreadable
    // and give 0.
    remaining_attempts = ParseAttempts(URLCorrection(data["remaining_attempts"].ToJsonText()));
    return true;
}

void ARChallengeAPIManager::ShowResult() {
    ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance();
    if (!run)
        return;
    // A failed send hid the retry; a result sent at the second try gives it back.
    if (retryHiddenByFailure && remaining_attempts > 0)
        SetActive(run->_retryButton, true);
    // Cleared even when no attempts remain, so an old failure cannot affect a later result.
    retryHiddenByFailure = false;
    run->DisplayScore(header_msg, final_score, time_taken, percentile_score, footer_msg, remaining_attempts);
}

void ARChallengeAPIManager::ShowFailure(const std::string& header, const std::string& footer) {
    // Only the header and footer are replaced; the score fields and the attempts come from the
    // last evaluation, or are empty and 0.
    if (ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance())
        run->DisplayScore(header, final_score, time_taken, percentile_score, footer, remaining_attempts);
}

void ARChallengeAPIManager::Describe(TypeBuilder<ARChallengeAPIManager>& b) {
    b.ARCLASS_FIELD(ARChallengeAPIManager, _sendingPanel)
        .ARCLASS_FIELD(ARChallengeAPIManager, _sendAgainButton)
        .ARCLASS_OPERATION(ARChallengeAPIManager, SubmitChallengeScore)
        .ARCLASS_OPERATION(ARChallengeAPIManager, SendScoreAgain);
}
