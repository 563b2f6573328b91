#pragma once

#include <string>

class WebRequest;

// The main menu's start-up loading panel as the catalogue screens use it: children in
// order are a busy indicator, a message text and a control shown only after a failure.
class InitialLoadingPanel {
  public:
    static void Show();
    static void Hide();
    // Logs "Error downloading " with the transfer's error text and shows the failure:
    // the indicator hidden, the message set, the failure control shown.
    static void ShowFailure(const WebRequest& request);
};
