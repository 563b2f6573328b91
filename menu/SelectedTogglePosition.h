#pragma once

class ToggleGroup;

// The position of the first toggle that is on among all toggles under the group's
// object (inactive ones included), counted from 0 in their order in the form. The
// group keeps one on; with none on, the first position counts.
int SelectedTogglePosition(const ToggleGroup& group);
