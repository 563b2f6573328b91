/*
 * Checks who a FadeEvent calls and in what order, by letting each handler append its letter to a
 * vector that is compared at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/FadeEvent.h"

TEST(FadeEvent, RaisesInOrderAndRemovalTakesOnlyThatListener) {
    FadeEvent event;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    event.Raise(); // no handlers: nothing happens
    event.Add(&a, [&] { calls.push_back("a"); });
    event.Add(&b, [&] { calls.push_back("b"); });
    event.Raise();
    event.Remove(&a);
    event.Remove(&a); // not there any more: no error
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(FadeEvent, HandlerRemovedDuringARaiseStillRunsInIt) {
    FadeEvent event;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    event.Add(&a, [&] {
        calls.push_back("a");
        event.Remove(&b);
        event.Add(&c, [&] { calls.push_back("c"); });
    });
    event.Add(&b, [&] { calls.push_back("b"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    // This raise adds c again while it runs, yet c is heard once: an addition made during a raise
    // waits for the next.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}
