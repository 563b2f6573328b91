#pragma once

class Registry;

// Every component type the program's scene files and bundles can name.
void RegisterAllTypes(Registry& registry);
