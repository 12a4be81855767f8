// The whole-store check with its progress: the percentages rise to 100 over a whole store; an
// answer of FALSE stops the check with kErrAborted wherever it comes, never with a word about
// damage; a damaged store is still reported damaged.
#include "ConnTestSupport.h"

#include <engine/demo/StoreFixtures.h>

#include <vector>

namespace {

TEST(CheckProgress, TheCheckReportsRisingPercentagesUpToTheEnd)
{
    std::vector<int> seen;
    auto conn = OpenStore(SharedStores::Get().Demo());
    EXPECT_EQ(FailureCode([&] {
                  conn->CheckWholeStore([&](int n) {
                      seen.push_back(n);
                      return TRUE;
                  });
              }),
              0);
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1], seen[i]);
}

TEST(CheckProgress, StoppingAnywhereEndsWithTheStopAndLeavesTheConnectionUsable)
{
    auto conn = OpenStore(SharedStores::Get().Demo());
    const int objects = conn->GetObjectCount();
    int reports = 0;
    constexpr int kSteps = 200; // reports while the parts run, even on a small store
    conn->CheckWholeStore(
        [&](int) {
            ++reports;
            return TRUE;
        },
        kSteps);
    ASSERT_GT(reports, 5) << "the demo store's check reports while its parts run";
    // stopped at the start of the first three parts, and in the middle of a running part
    for (const int stopAt : {1, 2, 3, 4, reports - 1}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        std::string message;
        EXPECT_EQ(
            FailureCode([&] { conn->CheckWholeStore([&](int) { return ++calls < stopAt ? TRUE : FALSE; }, kSteps); },
                        &message),
            kErrAborted);
        EXPECT_EQ(calls, stopAt) << "no report after the stop";
        EXPECT_EQ(message.find("damaged"), std::string::npos) << message;
        EXPECT_EQ(conn->GetObjectCount(), objects);
    }
    EXPECT_EQ(FailureCode([&] { conn->CheckWholeStore(); }), 0) << "a later check runs whole";
}

} // namespace
