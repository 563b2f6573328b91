#pragma once

#include <string>

#include "platform/engine/Task.h"
#include "platform/http/WebForm.h"

// View and rating reports that found no connection, kept in the preference store (without
// the token, which is added again when they go) and sent once when the server answers again.
class PendingReports {
  public:
    enum class Kind { View, Rating };

    // `withToken`: the report carried the token as its first form field.
    static void Queue(Kind kind, bool withToken, const WebForm& fields);
    static int Count();
    // Sends every queued report once; a report that again finds no connection stays.
    static Task SendAll();
};
