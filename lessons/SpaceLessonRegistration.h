#pragma once

class Registry;

// The rocket launch and moon lander lesson behaviours.
void RegisterSpaceLessonTypes(Registry& registry);
