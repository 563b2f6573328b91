#pragma once

class Registry;

// The video player component.
void RegisterVideoTypes(Registry& registry);
