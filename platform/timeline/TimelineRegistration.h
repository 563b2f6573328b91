#pragma once

class Registry;

// The timeline player component.
void RegisterTimelineTypes(Registry& registry);
