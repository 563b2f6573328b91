#pragma once

#include <iosfwd>

#include "app/AppOptions.h"

// The program without a window: the engine on a fixed-step clock, every type
// and scene registered, the start scene loaded, then the automation driver fed
// from the script until it ends, quits or stops on an error.
class HeadlessRunner {
  public:
    explicit HeadlessRunner(AppOptions options) : options_(std::move(options)) {}

    // The exit code: 0 when the script ran to its end or quit, 1 when the start
    // scene did not load or a command stopped the run on its error.
    int Run(std::istream& script, std::ostream& answers);

  private:
    AppOptions options_;
};
