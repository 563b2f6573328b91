#pragma once

#include <string>

// The open module's identity as the game-play scene's content manager holds it: the
// content id and the token that the launch step stored. Empty when no content manager
// is live.
class OpenModule {
  public:
    static std::string ContentId();
    static std::string ApiToken();
    // The content manager's token is not blank once surrounding white space is removed.
    static bool HasToken();
};
