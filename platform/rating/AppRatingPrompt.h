#pragma once

// The system's app-rating prompt. It is handed the number of app starts and decides by
// it whether to ask the user to rate the application.
class AppRatingPrompt {
  public:
    virtual ~AppRatingPrompt() = default;

    // The prompt in use: the one installed, else the local one of this process.
    static AppRatingPrompt& Current();
    static void SetCurrent(AppRatingPrompt* prompt);

    virtual void Init(int startCount) = 0;
};
