#pragma once

// Whether a fader, label controller or show/hide group follows the fade event hub.
enum class UseFadeEvent { dontuse = 0, use = 1 };
