#pragma once

class Registry;

// The placement behaviours: answer cards and their targets, drag at depth, category bins,
// trigger anchors, move-to-target, and the touch drag of rigid bodies they use.
void RegisterDragAndDropTypes(Registry& registry);
