#pragma once

class Registry;

// The fade and highlight behaviours, with their author-set fields and bindable operations.
void RegisterToolkitTypes(Registry& registry);
