#pragma once

#include <memory>
#include <string>

struct Texture;

// A PDF held in memory, its pages drawn as pictures (Poppler; its headers stay in the .cpp
// file). A text that is not a readable PDF gives a document with no pages.
class PdfDocument {
  public:
    explicit PdfDocument(const std::string& bytes);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    int PageCount() const;
    // Page `index` (from 0) drawn `width` pixels wide, RGBA; null when there is no such page.
    std::shared_ptr<Texture> RenderPage(int index, int width) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
