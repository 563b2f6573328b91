/*
 * Opens a PDF held in memory with Poppler and renders single pages into RGBA textures. A document
 * that cannot be loaded, or that needs a password, is kept as a null pointer; PageCount then gives
 * 0 and RenderPage refuses every index, so neither touches Poppler.
 */
#include "platform/documents/PdfDocument.h"

#include <algorithm>
#include <vector>

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include "platform/engine/ui/Texture.h"

// The order matters: members are destroyed last to first, so the document goes before the bytes it
// reads from.
struct PdfDocument::State {
    std::vector<char> bytes; // Poppler reads from this for the document's life
    std::unique_ptr<poppler::document> document;
};

PdfDocument::PdfDocument(const std::string& bytes) : state_(std::make_unique<State>()) {
    // A copy of its own, so the caller's string may go away after construction.
    state_->bytes.assign(bytes.begin(), bytes.end());
    state_->document.reset(
        poppler::document::load_from_raw_data(state_->bytes.data(), static_cast<int>(state_->bytes.size())));
    if (state_->document && state_->document->is_locked())
        state_->document.reset();
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::PageCount() const {
    return state_->document ? state_->document->pages() : 0;
}

std::shared_ptr<Texture> PdfDocument::RenderPage(int index, int width) const {
    // Also covers a document that did not load: its page count is 0, so no index gets past this
    // line.
    if (index < 0 || index >= PageCount() || width <= 0)
        return nullptr;
    std::unique_ptr<poppler::page> page(state_->document->create_page(index));
    if (!page)
        return nullptr;
    const poppler::rectf box = page->page_rect();
    if (box.width() <= 0)
        return nullptr;
    // Page sizes are in points, 72 to the inch: a page 612 points wide asked for at 1224 pixels is
    // rendered at 144 dpi. The same dpi in both directions keeps the proportions, and the height
    // follows from the page.
    const double dpi = 72.0 * width / box.width();
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid())
        return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->name = "pdf page " + std::to_string(index + 1);
    // Taken from the image, not from `width`, since rounding in the renderer may make them differ.
    texture->width = image.width();
    texture->height = image.height();
    // The cast comes first so that the product is computed in std::size_t and not in int.
    texture->pixels.resize(static_cast<std::size_t>(image.width()) * image.height() * 4);
    // Poppler's ARGB32 is 0xAARRGGBB per pixel in native (little-endian) order: B, G, R, A.
    for (int y = 0; y < image.height(); ++y) {
        // Rows are found by bytes_per_row, which may be more than width * 4; the texture's rows
        // are packed without gaps.
        const auto* row =
            reinterpret_cast<const unsigned char*>(image.const_data()) + y * image.bytes_per_row();
        std::uint8_t* out = &texture->pixels[static_cast<std::size_t>(y) * image.width() * 4];
        for (int x = 0; x < image.width(); ++x) {
            // Swaps blue and red: the bytes 10 20 30 ff become 30 20 10 ff.
            out[x * 4 + 0] = row[x * 4 + 2];
            out[x * 4 + 1] = row[x * 4 + 1];
            out[x * 4 + 2] = row[x * 4 + 0];
            out[x * 4 + 3] = row[x * 4 + 3];
        }
    }
    return texture;
}
