#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/text/Font.h"

// The fonts text can name. Latin text uses "NotoSans-Regular" (or "-Bold"),
// Devanagari text "NotoSansDevanagari-Regular"; a <font=Name> tag picks another
// file from the same folder. A font that cannot be loaded is logged once and the
// default font stands in for it.
class FontLibrary {
  public:
    static constexpr std::string_view kDefaultFolder = "/usr/share/fonts/truetype/noto";
    static constexpr std::string_view kRegular = "NotoSans-Regular";
    static constexpr std::string_view kBold = "NotoSans-Bold";
    static constexpr std::string_view kDevanagari = "NotoSansDevanagari-Regular";

    explicit FontLibrary(std::string folder = std::string(kDefaultFolder));

    // The font for a run: the named one when given and loadable, else the
    // script's default. Null only when even the default font is missing.
    const Font* FontFor(std::string_view name, TextScript script, bool bold);
    const Font* Get(std::string_view name);

  private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
    std::set<std::string, std::less<>> missing_;
};
