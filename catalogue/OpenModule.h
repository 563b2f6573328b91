#pragma once

#include <string>

// The open module's identity as the game-play scene's content manager holds it: the
// content id and the token that the launch step stored.
class OpenModule {
  public:
    static std::string ContentId();
    static std::string ApiToken();
};
