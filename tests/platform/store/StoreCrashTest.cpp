// The store killed (SIGKILL) at random points while it writes: every reopen is whole.
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

TEST(StoreCrashTest, EveryReopenAfterAKillIsWholeAndConsistent) {
    Log::SetConsoleEnabled(false);
    TempFolder folder;
    std::mt19937 random(20261225);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = PreferenceStore::Open(folder.Path().string());
            // The token is written before the counter that names it; numbering goes on from the last
            // round, so a kill just after the first token still leaves the previous counter's pair.
            for (int i = store->GetInt("counter", -1) + 1;; ++i) {
                store->SetString("api_token", "token-" + std::to_string(i));
                store->SetInt("counter", i);
                store->SetString("user_name", std::string(100 + i % 50, 'n'));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        CapturingLogSink logs;
        auto store = PreferenceStore::Open(folder.Path().string());
        SCOPED_TRACE(round);
        for (const auto& line : logs.lines)
            ADD_FAILURE() << "reopen reported: " << line.text;
        const int counter = store->GetInt("counter", -1);
        const std::string token = store->GetString("api_token");
        if (counter >= 0) {
            EXPECT_TRUE(token == "token-" + std::to_string(counter) ||
                        token == "token-" + std::to_string(counter + 1))
                << counter << " " << token;
        }
        const std::string name = store->GetString("user_name");
        EXPECT_TRUE(name.empty() || (name.size() >= 100 && name.find_first_not_of('n') == std::string::npos));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    Log::SetConsoleEnabled(true);
}
