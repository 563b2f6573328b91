#pragma once

class Registry;

// The behaviours of the main menu and the accounts, with their author-set fields and
// bindable operations.
void RegisterMenuTypes(Registry& registry);
