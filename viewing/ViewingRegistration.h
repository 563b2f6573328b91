#pragma once

class Registry;

// The module viewing behaviours: content manager, assessment, notes and videos, view
// mode, timeline playback.
void RegisterViewingTypes(Registry& registry);
