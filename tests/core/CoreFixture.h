#pragma once

#include "tests/support/EngineHarness.h"

// The core's behaviours need nothing beyond the shared harness.
struct CoreFixture : EngineHarness {};
