#pragma once

class Registry;

// The catalogue and delivery behaviours with their author-set fields and bindable operations.
void RegisterCatalogueTypes(Registry& registry);
