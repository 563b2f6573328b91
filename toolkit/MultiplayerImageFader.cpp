/*
 * Registers the fields and fade operations of both image fader types through one template; the
 * fading itself is in the header.
 */
#include "toolkit/MultiplayerImageFader.h"

#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/KaltrixMultiplayer/MultiplayerImageFader.h"

template <class Self> void MultiplayerImageFaderBase<Self>::Describe(TypeBuilder<Self>& b) {
    b.ARCLASS_FIELD(Self, fadeSpeed)
        .ARCLASS_FIELD(Self, isFadeIn)
        .ARCLASS_OPERATION(Self, FadeInCall)
        .ARCLASS_OPERATION(Self, FadeOutCall)
        .ARCLASS_OPERATION(Self, FadeInOutCall);
}

// The template body is visible only in this source, so each type is instantiated here.
template void MultiplayerImageFaderBase<MultiplayerImageFader>::Describe(TypeBuilder<MultiplayerImageFader>&);
template void MultiplayerImageFaderBase<KaltrixMultiplayer::MultiplayerImageFader>::Describe(
    TypeBuilder<KaltrixMultiplayer::MultiplayerImageFader>&);
