#pragma once

class Registry;

// The content utility, the in-content menu, the back key and the animation steppers.
void RegisterContentUtilityTypes(Registry& registry);
