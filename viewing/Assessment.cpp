/*
 * Runs a timed quiz: it turns loaded records into questions, shows one at a time, records the
 * chosen options and posts them as JSON. GetAssessmentContents must succeed before
 * AssignAssessment can show a question and start the countdown in Update. Two maps keyed by
 * question id keep the answers, one with option ids for the server and one with button slots for
 * repainting; two working lists mirror them for the question being answered. These four have to
 * change together. Submitting leaves the answers in place until Back clears them.
 */
#include "viewing/Assessment.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/BackendRequest.h"
#include "core/GenericConstant.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/http/WebRequest.h"
#include "viewing/ContentManager.h"

namespace {

constexpr double kNoticeSeconds = 2.0;
constexpr std::size_t kSlots = 4;

// The map is a vector of pairs searched in order. The returned pointer lasts only until an entry
// is added or erased.
std::vector<int>* Find(Assessment::SelectionMap& map, int key) {
    for (auto& [k, v] : map)
        if (k == key)
            return &v;
    return nullptr;
}

// Replacing a value keeps the entry's position, so answers are submitted in the order their
// questions were first answered. A question that was erased and answered again moves to the end.
void Set(Assessment::SelectionMap& map, int key, std::vector<int> value) {
    if (std::vector<int>* existing = Find(map, key)) {
        *existing = std::move(value);
        return;
    }
    map.emplace_back(key, std::move(value));
}

void Erase(Assessment::SelectionMap& map, int key) {
    std::erase_if(map, [key](const auto& entry) { return entry.first == key; });
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The list without repeats, first occurrences kept in order.
std::vector<int> Distinct(const std::vector<int>& list) {
    std::vector<int> out;
    for (int v : list)
        if (!Contains(out, v))
            out.push_back(v);
    return out;
}

void RemoveFirst(std::vector<int>& list, int value) {
    auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end())
        list.erase(at);
}

// The whole text must be a number: "12" passes, while "", " 12", "+12" and "12a" fail. Callers
// must check the result and not the output, since "12a" returns false but has already stored 12.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// At least two digits, as the "00" format writes it.
std::string TwoDigits(int value) {
    char buffer[16];
    // The sign is written apart because a width of two would count it: -3 becomes "-03", 7 becomes
    // "07" and 125 stays "125".
    std::snprintf(buffer, sizeof buffer, value < 0 ? "-%02d" : "%02d", std::abs(value));
    return buffer;
}

void SetInteractable(const Ref<SceneObject>& object, bool value) {
    if (SceneObject* o = object.Get())
        if (Button* b = o->GetComponent<Button>())
            b->interactable = value;
}

} // namespace

// Each option button is named after its slot. SetSelectOptionProperties reads the slot back from
// that name, so renaming a button later breaks its answers.
void Assessment::Awake() {
    for (std::size_t slot = 0; slot < optionsList.size(); ++slot)
        if (Button* b = optionsList[slot].Get())
            b->Object().SetName(std::to_string(slot));
}

void Assessment::Start() {
    if (Button* back = backBtn.Get())
        back->onClick.AddListener([this] { Back(); });
    SetActive(prevBtn, false);
    Ref<Text>* texts[kSlots] = {&option_1_txt, &option_2_txt, &option_3_txt, &option_4_txt};
    // The labels are found inside the buttons, inactive ones included, so slot n's text and button
    // belong together. Slots past the fourth get no label.
    for (std::size_t slot = 0; slot < kSlots && slot < optionsList.size(); ++slot)
        if (Button* b = optionsList[slot].Get())
            *texts[slot] = b->Object().GetComponentInChildren<Text>(true);
    if (ContentManager* manager = ContentManager::Instance())
        SetText(moduleName, manager->ContentModuleName());
    SelectOption();
}

void Assessment::Update() {
    if (!m_startTimer)
        return;
    if (m_currentTime < m_totalQuizTime) {
        // The fractional time is summed in m_timer and whole seconds are derived from it, so parts
        // of a second are not lost between frames.
        m_timer += Time::DeltaTime();
        // A long frame must not step past the end, or time would never be up.
        m_currentTime = std::min(static_cast<int>(std::floor(m_timer)), m_totalQuizTime);
        SetText(m_totalTimeText, "Total Time: " + std::to_string(m_totalQuizTime) +
                                     " / Remaining Time: " + TwoDigits(m_totalQuizTime - m_currentTime));
    } else if (m_currentTime == m_totalQuizTime) {
        // Reached on the frame after the last second was shown. With a total of 60, a timer of
        // 60.05 gives 60 and displays "00"; the next frame ends the quiz. The call clears
        // m_startTimer, so it happens once per run.
        ResetQuizProgress(true);
    }
}

// Nothing in the question list or the total time changes unless the duration and all ids parse.
// Records may hold any number of options, but the screen has four slots.
void Assessment::GetAssessmentContents(const AssessmentMaterialDetail& detail) {
    Log::Info("Count " + std::to_string(detail.data.size()));
    Log::Info("Total duration " + detail.total_duration);
    int total = 0;
    if (!ParseInt(detail.total_duration, total)) {
        Log::Error("Assessment not generated: \"total_duration\" is not a whole number: " +
                   detail.total_duration);
        return;
    }
    // Built aside first, so that a bad id leaves no half assessment.
    std::vector<Question> built;
    for (const AssessmentMaterialData& record : detail.data) {
        _ques = Question();
        if (!ParseInt(record.id, _ques.question_id)) {
            Log::Error("Assessment not generated: question id is not a whole number: " + record.id);
            return;
        }
        _ques.ques = record.question;
        _ques.type = record.option_type;
        for (const Options& optionRecord : record.options) {
            _option = Option();
            if (!ParseInt(optionRecord.id, _option.option_id)) {
                Log::Error("Assessment not generated: option id is not a whole number: " + optionRecord.id);
                return;
            }
            _option.option = optionRecord.content;
            _ques.optionList.push_back(_option);
        }
        // The move leaves _ques in an unspecified state, which is fine because the loop assigns a
        // new Question before using it again.
        built.push_back(std::move(_ques));
    }
    m_totalQuizTime = total;
    // Questions are appended to those already held, whereas the total time is replaced.
    // number_of_questions must match the list's size, since navigation uses it as the bound.
    questionList.insert(questionList.end(), built.begin(), built.end());
    number_of_questions = static_cast<int>(questionList.size());
    Log::Info("Assessment generated!");
}

void Assessment::AssignAssessment() {
    if (questionList.empty())
        return;
    // The first question shown starts the countdown; moving between questions does not restart it.
    if (!m_startTimer)
        m_startTimer = true;
    // The previous question's colours are cleared first, as the same buttons serve all questions.
    // Stored slots are then painted again and copied into the working lists, so further taps
    // continue from the earlier answer.
    ResetOptionDefaultSelection();
    const Question& q = questionList[current_quiz_index];
    if (std::vector<int>* chosen = Find(userSelectionDict, q.question_id)) {
        std::vector<int> slots;
        if (std::vector<int>* stored = Find(previousSelectionInfoDict, q.question_id))
            slots = *stored;
        for (int slot : slots)
            Paint(static_cast<std::size_t>(slot), true);
        userSelectionOptList = *chosen;
        userSelectionOptIndexList = slots;
    } else if (q.type == "1") {
        // Type "1" adds to the working lists, so leftovers from another question would be recorded
        // as this one's choices. Type "0" needs no clearing here because a tap clears the lists
        // itself.
        userSelectionOptList.clear();
        userSelectionOptIndexList.clear();
    }
    SetText(question, q.ques);
    Ref<Text>* texts[kSlots] = {&option_1_txt, &option_2_txt, &option_3_txt, &option_4_txt};
    // Slots beyond the question's options get an empty label, which removes the previous
    // question's text.
    for (std::size_t slot = 0; slot < kSlots; ++slot)
        SetText(*texts[slot], slot < q.optionList.size() ? q.optionList[slot].option : std::string());
    m_index = 0;
}

void Assessment::NextQuestion() {
    if (questionList.empty())
        return;
    // Having an entry in the map is what counts as answered. That is why unselecting the last
    // option must erase the entry and not leave an empty list.
    if (!Find(userSelectionDict, questionList[current_quiz_index].question_id)) {
        Log::Info("Please select and option!");
        DisablePanel(m_selectOptionBG.Get());
        return;
    }
    if (current_quiz_index < number_of_questions - 1) {
        ++current_quiz_index;
        if (SceneObject* prev = prevBtn.Get(); prev && !prev->ActiveSelf())
            prev->SetActive(true);
    }
    // With three questions, moving from index 1 to 2 reaches the last one and hides the button.
    // PreviousQuestion shows it again.
    if (current_quiz_index == number_of_questions - 1)
        SetActive(nextBtn, false);
    AssignAssessment();
}

// Going back needs no answer to the current question, unlike going forward.
void Assessment::PreviousQuestion() {
    if (current_quiz_index > 0) {
        --current_quiz_index;
        if (SceneObject* next = nextBtn.Get(); next && !next->ActiveSelf())
            next->SetActive(true);
    }
    if (current_quiz_index == 0)
        SetActive(prevBtn, false);
    AssignAssessment();
}

void Assessment::SetSelectOptionProperties(Button* button) {
    if (questionList.empty() || !button)
        return;
    Question& q = questionList[current_quiz_index];
    int slot = -1;
    // The name must be a slot that this question fills: with two options, slots 2 and 3 are
    // ignored.
    if (!ParseInt(button->Object().Name(), slot) || slot < 0 ||
        static_cast<std::size_t>(slot) >= q.optionList.size()) {
        Log::Warning("Option '" + button->Object().Name() + "' has no answer in this question");
        return;
    }
    const int optionId = q.optionList[static_cast<std::size_t>(slot)].option_id;

    // A second tap on a chosen option of a type "1" question takes it back. The map is checked
    // too, because the working lists count only while the question has a stored answer.
    if (q.type == "1" && Find(userSelectionDict, q.question_id) &&
        Contains(userSelectionOptIndexList, slot)) {
        Paint(static_cast<std::size_t>(slot), false);
        // Taken before the removal: 1 means the list is now empty, 2 or more means choices remain.
        // With ids 11 and 12 chosen, tapping 11 leaves 12 and keeps the entry.
        const std::size_t before = userSelectionOptList.size();
        RemoveFirst(userSelectionOptList, optionId);
        RemoveFirst(userSelectionOptIndexList, slot);
        Set(userSelectionDict, q.question_id, Distinct(userSelectionOptList));
        Set(previousSelectionInfoDict, q.question_id, Distinct(userSelectionOptIndexList));
        if (before >= 2) {
            Log::Info("Remove element - " + std::to_string(optionId));
        } else {
            // The last choice went: the question counts as unanswered again.
            Erase(userSelectionDict, q.question_id);
            Erase(previousSelectionInfoDict, q.question_id);
        }
        return;
    }

    m_index = slot;
    // Type "0" allows one choice, so the earlier one is dropped and unpainted. Tapping the chosen
    // option again just selects it anew.
    if (q.type == "0") {
        userSelectionOptList.clear();
        userSelectionOptIndexList.clear();
        ResetOptionDefaultSelection();
    }
    Paint(static_cast<std::size_t>(slot), true);
    userSelectionOptList.push_back(optionId);
    userSelectionOptIndexList.push_back(slot);
    // Both maps are written from the working lists at once, so leaving the question needs no
    // separate save.
    Set(userSelectionDict, q.question_id, Distinct(userSelectionOptList));
    Set(previousSelectionInfoDict, q.question_id, Distinct(userSelectionOptIndexList));
}

// For content 7 with options 11 and 12 chosen in question 3 the result is
// {"content_id":7,"collection":[{"Key":3,"Value":[11,12]}]}. No escaping is needed because the
// values are integers. Without answers the collection is [].
std::string Assessment::SubmissionBody(int contentId, const SelectionMap& answers) {
    std::string collection = "[";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i)
            collection += ",";
        collection += "{\"Key\":" + std::to_string(answers[i].first) + ",\"Value\":[";
        for (std::size_t j = 0; j < answers[i].second.size(); ++j)
            collection += (j ? "," : "") + std::to_string(answers[i].second[j]);
        collection += "]}";
    }
    collection += "]";
    return "{\"content_id\":" + std::to_string(contentId) + ",\"collection\":" + collection + "}";
}

void Assessment::SubmitAssessment() {
    // The loader goes up before the id check, so the early return has to take it down again.
    SetActive(quizSubmitLoaderPanel, true);
    ContentManager* manager = ContentManager::Instance();
    int contentId = 0;
    if (!manager || !ParseInt(manager->ContentId(), contentId)) {
        Log::Error("Assessment not submitted: the content id is not a whole number");
        SetActive(quizSubmitLoaderPanel, false);
        return;
    }
    const std::string body = SubmissionBody(contentId, userSelectionDict);
    Log::Info("body json " + body);
    StartTask(Submit(body));
}

// The body is taken by value because the task continues after SubmitAssessment and its local
// string are gone.
Task Assessment::Submit(std::string body) {
    request =
        WebRequest::PostJson(BackendRequest::Url(GenericConstant::ASSESSMENT_SUBMIT_API), std::move(body));
    ContentManager* manager = ContentManager::Instance();
    request->SetRequestHeader(GenericConstant::HEADER_KEY, manager ? manager->ApiToken() : std::string());
    request->SendWebRequest();
    co_await *request;
    // Despite its name this keeps the loader up for two more seconds and then hides it. It is not
    // awaited, so the result below is handled in the meantime.
    DisablePanel(quizSubmitLoaderPanel.Get());
    // The answers and the countdown stay as they are after a failed transfer; the user
    // is told so and may send again.
    if (request->IsNetworkError()) {
        Log::Error("Internet connection error!");
        ShowResult(GenericConstant::NETWORK_ERROR_MSG, false);
        co_return;
    }
    if (request->IsHttpError()) {
        Log::Error("Server error");
        ShowResult(GenericConstant::SERVER_ERROR_MSG, false);
        co_return;
    }
    Log::Info("Submit response " + request->Text());
    jsonObj = JsonNode::Parse(request->Text());
    if (!jsonObj.IsObject()) {
        // Not an answer at all: reporting it as accepted would lose the user's answers.
        Log::Error("Server error");
        ShowResult(GenericConstant::SERVER_ERROR_MSG, false);
        co_return;
    }
    const JsonNode status = jsonObj["status"];
    // Only a boolean false rejects the submission. {"message":"ok"}, with no status, counts as
    // accepted.
    const bool accepted = status.IsBool() ? status.AsBool() : true;
    const JsonNode message = jsonObj["message"];
    ShowResult(message.Exists() ? message.AsString() : "message_1", accepted);
    if (accepted) {
        Log::Info("Assessment submitted successfully!");
        // Stops the countdown, so it cannot run out behind the result panel. The answers remain
        // until the OK button calls Back.
        ResetQuizProgress(false);
    } else {
        Log::Info("Assessment not submitted!");
    }
}

// The panel's first child is the card that holds the message and the button. `ends` selects what
// OK does: close the panel and leave the quiz, or just close the panel so that the user can go on.
void Assessment::ShowResult(const std::string& message, bool ends) {
    SceneObject* panel = quizSubmitStatusPanel.Get();
    if (!panel)
        return;
    if (!panel->Children().empty()) {
        SceneObject* card = panel->Children().front().get();
        if (SceneObject* text = card->Find("Message"))
            if (Text* t = text->GetComponent<Text>())
                t->SetText(message);
        if (SceneObject* ok = card->Find("OkButton")) {
            if (Button* b = ok->GetComponent<Button>()) {
                // Only the latest outcome's action.
                b->onClick.RemoveAllListeners();
                // The button may be pressed much later, so the listener keeps a Ref and checks
                // that the panel still exists.
                Ref<SceneObject> shown(panel);
                if (ends)
                    b->onClick.AddListener([this, shown] {
                        if (SceneObject* p = shown.Get())
                            p->SetActive(false);
                        Back();
                    });
                else
                    b->onClick.AddListener([shown] {
                        if (SceneObject* p = shown.Get())
                            p->SetActive(false);
                    });
            }
        }
    }
    panel->SetActive(true);
}

// Shared by the back button and the OK button of an accepted submission. Answers, position and
// timer are reset, but the loaded questions stay.
void Assessment::Back() {
    ResetMyQuiz();
    ResetQuizProgress(false);
    SetActive(assessmentPanel, false);
}

// Clears the position and stored answers but not the timer, which ResetQuizProgress handles. The
// buttons return to the first question's state: next visible, previous hidden.
void Assessment::ResetMyQuiz() {
    Log::Info("Reset quiz...");
    current_quiz_index = 0;
    userSelectionDict.clear();
    previousSelectionInfoDict.clear();
    SetActive(nextBtn, true);
    SetActive(prevBtn, false);
}

// True means the time ran out: the notice appears and both navigation buttons stop responding.
// False hides the notice and enables them again. Stored answers are untouched either way, so they
// can still be submitted after the time is up.
void Assessment::ResetQuizProgress(bool status) {
    m_startTimer = false;
    m_currentTime = 0;
    m_timer = 0;
    SetActive(m_timesUpTextGO, status);
    SetInteractable(nextBtn, !status);
    SetInteractable(prevBtn, !status);
    Log::Info("Time is up");
}

void Assessment::ResetOptionDefaultSelection() {
    for (std::size_t slot = 0; slot < kSlots && slot < optionsList.size(); ++slot)
        Paint(slot, false);
}

// Shows the panel for kNoticeSeconds and then hides it. The call returns without waiting.
void Assessment::DisablePanel(SceneObject* panel) {
    StartTask(ShowForTwoSeconds(Ref<SceneObject>(panel)));
}

Task Assessment::ShowForTwoSeconds(Ref<SceneObject> panel) {
    SetActive(panel, true);
    co_await WaitSeconds(kNoticeSeconds);
    SetActive(panel, false);
}

void Assessment::SelectOption() {
    for (const Ref<Button>& option : optionsList) {
        Button* b = option.Get();
        if (!b)
            continue;
        // Must be registered once per button: with two listeners, one tap on a type "1" option
        // would select it and at once unselect it.
        b->onClick.AddListener([this, b] { SetSelectOptionProperties(b); });
    }
}

// Changes colours only; recording the choice is left to the caller. A slot past the fourth gets
// its background coloured but has no label to recolour.
void Assessment::Paint(std::size_t slot, bool selected) {
    if (slot >= optionsList.size())
        return;
    Button* b = optionsList[slot].Get();
    if (!b)
        return;
    if (Image* background = b->GetComponent<Image>())
        background->color = selected ? selectedBGColorCode : defaultBGColorCode;
    Ref<Text>* texts[kSlots] = {&option_1_txt, &option_2_txt, &option_3_txt, &option_4_txt};
    if (slot < kSlots)
        if (Text* t = texts[slot]->Get())
            t->color = selected ? selectedTextColorCode : defaultTextColorCode;
}

void Assessment::Describe(TypeBuilder<Assessment>& b) {
    // The four option labels are not registered, because Start takes them from the buttons.
    b.ARCLASS_FIELD(Assessment, optionsList)
        .ARCLASS_FIELD(Assessment, question)
        .ARCLASS_FIELD(Assessment, moduleName)
        .ARCLASS_FIELD(Assessment, m_totalTimeText)
        .ARCLASS_FIELD(Assessment, nextBtn)
        .ARCLASS_FIELD(Assessment, prevBtn)
        .ARCLASS_FIELD(Assessment, backBtn)
        .ARCLASS_FIELD(Assessment, assessmentPanel)
        .ARCLASS_FIELD(Assessment, quizSubmitStatusPanel)
        .ARCLASS_FIELD(Assessment, quizSubmitLoaderPanel)
        .ARCLASS_FIELD(Assessment, m_timesUpTextGO)
        .ARCLASS_FIELD(Assessment, m_selectOptionBG)
        .ARCLASS_FIELD(Assessment, defaultBGColorCode)
        .ARCLASS_FIELD(Assessment, selectedBGColorCode)
        .ARCLASS_FIELD(Assessment, defaultTextColorCode)
        .ARCLASS_FIELD(Assessment, selectedTextColorCode)
        .ARCLASS_OPERATION(Assessment, AssignAssessment)
        .ARCLASS_OPERATION(Assessment, NextQuestion)
        .ARCLASS_OPERATION(Assessment, PreviousQuestion)
        .ARCLASS_OPERATION(Assessment, SubmitAssessment)
        .ARCLASS_OPERATION(Assessment, Back);
}
