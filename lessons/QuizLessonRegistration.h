#pragma once

class Registry;

// The digestive system quiz and the fractions lesson with its counter and clouds.
void RegisterQuizLessonTypes(Registry& registry);
