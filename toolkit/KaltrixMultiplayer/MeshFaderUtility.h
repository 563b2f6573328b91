#pragma once

#include "toolkit/KaltrixMultiplayer/EventManagerUtility.h"
#include "toolkit/MeshFaderUtility.h"

namespace KaltrixMultiplayer {

// Follows the KaltrixMultiplayer hub; its fade-in leaves an already opaque colour alone.
class MeshFaderUtility : public MeshFaderBase<EventManagerUtility, true> {};

} // namespace KaltrixMultiplayer
