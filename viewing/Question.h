#pragma once

#include <string>
#include <vector>

// One answer option of an assessment question.
class Option {
  public:
    int option_id = 0;
    std::string option;

    int Option_id() const { return option_id; }
    void Option_id(int value) { option_id = value; }
    const std::string& Opt() const { return option; }
    void Opt(std::string value) { option = std::move(value); }
};

// One assessment question with its options in display order.
class Question {
  public:
    int question_id = 0;
    std::string ques;
    std::string type; // "0": single choice, "1": multiple choice
    std::vector<Option> optionList;
    std::string duration; // never filled or read
    std::string marks;    // never filled or read

    int Question_id() const { return question_id; }
    void Question_id(int value) { question_id = value; }
    const std::string& Ques() const { return ques; }
    void Ques(std::string value) { ques = std::move(value); }
    const std::string& Type() const { return type; }
    void Type(std::string value) { type = std::move(value); }
    std::vector<Option>& OptionList() { return optionList; }
    const std::string& Duration() const { return duration; }
    void Duration(std::string value) { duration = std::move(value); }
    const std::string& Marks() const { return marks; }
    void Marks(std::string value) { marks = std::move(value); }
};
