/*
 * Registers the fade and highlight behaviours by pairing each class with a string name in the
 * given Registry; a class added to this set needs its own line.
 */
#include "toolkit/ToolkitRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/ImageFader.h"
#include "toolkit/KaltrixMultiplayer/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/MeshFaderUtility.h"
#include "toolkit/KaltrixMultiplayer/MultiplayerImageFader.h"
#include "toolkit/KaltrixMultiplayer/ObjectHideAndShowUtility.h"
#include "toolkit/MeshFadeByChangeMaterial.h"
#include "toolkit/MeshFaderChangeMaterialUtility.h"
#include "toolkit/MeshFaderUtility.h"
#include "toolkit/MeshHighlightUtility.h"
#include "toolkit/MultiplayerImageFader.h"
#include "toolkit/ObjectShowHideUtility.h"

void RegisterToolkitTypes(Registry& registry) {
    registry.Describe<EventManagerUtility>("EventManagerUtility");
    // The namespace becomes a dotted prefix. EventManagerUtility, MultiplayerImageFader and
    // MeshFaderUtility each exist both globally and in KaltrixMultiplayer, so the prefix is what
    // keeps their names apart.
    registry.Describe<KaltrixMultiplayer::EventManagerUtility>("KaltrixMultiplayer.EventManagerUtility");
    registry.Describe<ImageFader>("ImageFader");
    registry.Describe<MultiplayerImageFader>("MultiplayerImageFader");
    registry.Describe<KaltrixMultiplayer::MultiplayerImageFader>("KaltrixMultiplayer.MultiplayerImageFader");
    registry.Describe<MeshFaderUtility>("MeshFaderUtility");
    registry.Describe<KaltrixMultiplayer::MeshFaderUtility>("KaltrixMultiplayer.MeshFaderUtility");
    registry.Describe<MeshFaderChangeMaterialUtility>("MeshFaderChangeMaterialUtility");
    registry.Describe<MeshFadeByChangeMaterial>("MeshFadeByChangeMaterial");
    registry.Describe<MeshHighlightUtility>("MeshHighlightUtility");
    registry.Describe<ObjectShowHideUtility>("ObjectShowHideUtility");
    // Word order differs from the global ObjectShowHideUtility, so this name can't be formed by
    // adding the prefix to that one.
    registry.Describe<KaltrixMultiplayer::ObjectHideAndShowUtility>(
        "KaltrixMultiplayer.ObjectHideAndShowUtility");
}
