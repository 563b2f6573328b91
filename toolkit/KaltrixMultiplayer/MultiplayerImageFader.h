#pragma once

#include "toolkit/MultiplayerImageFader.h"

namespace KaltrixMultiplayer {

// The multiplayer copy; other code may also start its three tasks directly.
class MultiplayerImageFader : public MultiplayerImageFaderBase<MultiplayerImageFader> {
  public:
    using MultiplayerImageFaderBase::FadeIn;
    using MultiplayerImageFaderBase::FadeInAndOut;
    using MultiplayerImageFaderBase::FadeOut;
};

} // namespace KaltrixMultiplayer
