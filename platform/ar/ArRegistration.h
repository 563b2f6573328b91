#pragma once

class Registry;

// Registers the AR layer's scene components (image targets).
void RegisterArTypes(Registry& registry);
