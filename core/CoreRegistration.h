#pragma once

class Registry;

// The behaviours of the app core, with their author-set fields and bindable operations.
void RegisterCoreTypes(Registry& registry);
