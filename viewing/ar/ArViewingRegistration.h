#pragma once

class Registry;

// Registers the AR scene's behaviours: image-target handlers, marker help, camera focus.
void RegisterArViewingTypes(Registry& registry);
