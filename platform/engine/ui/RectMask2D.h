#pragma once

#include "platform/engine/Behaviour.h"

// Clips its children to its rectangle without a graphic of its own.
class RectMask2D : public Behaviour {};
