/*
 * Finds fonts by name, loading each .ttf from one folder on first use and caching it. FontFor
 * tries a chain of names for a run and hands each to Get, which keeps loaded fonts and failed
 * names apart, so a repeated request neither loads nor logs again.
 */
#include "platform/text/FontLibrary.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace {
// Names come from scene and bundle data: only plain file names are looked up,
// so a name can never walk out of the font folder.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.size() < 128 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}
} // namespace

FontLibrary::FontLibrary(std::string folder) : folder_(std::move(folder)) {}

const Font* FontLibrary::Get(std::string_view name) {
    if (auto it = fonts_.find(name); it != fonts_.end())
        return it->second.get();
    if (missing_.count(name))
        return nullptr;
    std::unique_ptr<Font> font;
    if (IsPlainName(name))
        font = Font::Load(folder_ + "/" + std::string(name) + ".ttf", std::string(name));
    if (!font) {
        Log::Warning("Font not found: " + std::string(name));
        missing_.emplace(name);
        return nullptr;
    }
    // Nothing erases from fonts_ and each Font sits behind a unique_ptr, so the pointer stays good
    // while the library lives.
    return fonts_.emplace(std::string(name), std::move(font)).first->second.get();
}

const Font* FontLibrary::FontFor(std::string_view name, TextScript script, bool bold) {
    if (!name.empty()) {
        if (const Font* named = Get(name))
            return named;
    }
    // Script goes before weight: bold Devanagari text gets the regular Devanagari font if that
    // loads.
    if (script == TextScript::Devanagari) {
        if (const Font* f = Get(kDevanagari))
            return f;
    }
    if (bold) {
        if (const Font* f = Get(kBold))
            return f;
    }
    return Get(kRegular);
}
