#pragma once

#include <string>
#include <vector>

// Whether a fader, label controller or show/hide group follows the fade event hub.
enum class UseFadeEvent { dontuse = 0, use = 1 };

// The names scene files give it, in enum order.
inline const std::vector<std::string> kUseFadeEventNames{"dontuse", "use"};
