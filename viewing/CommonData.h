#pragma once

#include <string>
#include <string_view>
#include <vector>

// The material answers of the content server, one record per answer kind. Each is
// filled from the answer's members by name: a member that is absent (or of another JSON
// kind) keeps the empty default below; members not listed here are ignored.
struct CommonData {
    bool status = false; // the module has material of the requested kind
    int statusCode = 0;  // carried, not read
};

struct Options {
    std::string id; // a decimal integer in text form
    std::string content;
};

struct AssessmentMaterialData {
    std::string id; // a decimal integer in text form
    std::string question;
    std::string marks;       // carried, not read
    std::string option_type; // "0": single choice, "1": multiple choice
    std::vector<Options> options;
};

struct AssessmentMaterialDetail : CommonData {
    std::string total_duration; // seconds for the whole assessment, a decimal integer in text form
    std::vector<AssessmentMaterialData> data;
};

struct VideoData {
    std::string id; // carried, not read
    std::string title;
    std::string thumb; // thumbnail address, may be empty
    std::string owner;
    std::string time; // the length as display text
    std::string link; // the stream's address
};

struct VideoDetail : CommonData {
    std::vector<VideoData> data;
};

struct NotesData {
    std::string id; // carried, not read
    std::string title;
    std::string owner;
    std::string content_section; // "2": a text note, "1": a document
    std::string link;            // section "2": the note's text; "1": the document's address
};

struct NotesDetail : CommonData {
    std::vector<NotesData> data;
};

// Fill a record from an answer text; false (and the record untouched) when the text is
// not one JSON object.
bool ReadMaterial(std::string_view text, AssessmentMaterialDetail& record);
bool ReadMaterial(std::string_view text, VideoDetail& record);
bool ReadMaterial(std::string_view text, NotesDetail& record);
