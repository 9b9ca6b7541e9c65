/*
 * Exercises the review flow in the headless harness: requesting it, showing the prompt, and ending
 * it by a direct answer, an overlay button or the automatic policy. Client calls return operation
 * objects at once, and these become done only as frames or game time pass, so the tests step the
 * harness between a call and its expected end. The prompt, the last rating and the count of
 * prompts belong to the service, which the clients made from it share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/backends/headless/Harness.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/ui/EventSystem.h"

namespace tq {
namespace {

TEST(ReviewService, RequestSucceedsOnlineAndFailsOfflineOrWhenTold) {
    struct Case {
        const char* name;
        bool offline;
        std::optional<ReviewErrorCode> scripted;
        ReviewErrorCode expected;
    };
    const Case cases[] = {
        {"online", false, std::nullopt, ReviewErrorCode::NoError},
        {"offline", true, std::nullopt, ReviewErrorCode::NetworkError},
        {"scripted failure", false, ReviewErrorCode::InternalError, ReviewErrorCode::InternalError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.setOffline(c.offline);
        // The scripted error is for the next request, so it has to be set before RequestReviewFlow
        // is called.
        if (c.scripted) h.services().review().failNextRequest(*c.scripted);
        auto op = h.services().review().createClient()->RequestReviewFlow();
        EXPECT_FALSE(op->isDone);
        h.runGameSeconds(0.5);
        ASSERT_TRUE(op->isDone);
        EXPECT_EQ(op->error, c.expected);
        // A result is present exactly when the error is NoError, so code using the operation must
        // check the error before it dereferences the result.
        EXPECT_EQ(op->result.has_value(), c.expected == ReviewErrorCode::NoError);
    }
}

TEST(ReviewService, OnePromptARunTheNextLaunchCompletesWithoutOne) {
    Harness h;
    ReviewService& review = h.services().review();
    auto client = review.createClient();
    auto request = client->RequestReviewFlow();
    h.runGameSeconds(0.5);
    auto first = client->LaunchReviewFlow(*request->result);
    // Launched from another client, which shows that the limit of one prompt is held by the
    // service and not by each client.
    auto second = review.createClient()->LaunchReviewFlow(*request->result);
    EXPECT_TRUE(review.promptShown());
    h.runFrames(1);
    EXPECT_TRUE(second->isDone) << "no second prompt while one is up";
    EXPECT_FALSE(first->isDone) << "waits for the player";
    // A rating of 6 is refused and leaves the prompt open, so the 4 that follows is still
    // accepted.
    EXPECT_FALSE(review.answerPrompt(6));
    EXPECT_TRUE(review.answerPrompt(4));
    h.runFrames(1);
    EXPECT_TRUE(first->isDone);
    EXPECT_EQ(review.lastRating(), 4);
    // The earlier prompt has been answered by now, yet this launch also finishes without showing
    // one: the limit lasts for the run, not just while a prompt is open.
    auto third = client->LaunchReviewFlow(*request->result);
    h.runFrames(1);
    EXPECT_TRUE(third->isDone);
    EXPECT_FALSE(review.promptShown());
    EXPECT_EQ(review.promptsShown(), 1);
}

TEST(ReviewService, ThePromptIsAnsweredFromTheOverlayOrByTheAutomaticPolicy) {
    struct Case {
        const char* name;
        bool automatic;
        const char* button;  // nullptr: nobody presses
        std::optional<int> rating;
    };
    const Case cases[] = {
        {"rated", false, "ReviewRateButton", 5},
        {"not now", false, "ReviewLaterButton", std::nullopt},
        {"headless run", true, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.automaticServices = c.automatic;
        Harness h(options);
        EventSystem::ensure(h.engine());
        h.engine().createObject("ServiceOverlay").addComponent<ServiceOverlay>();
        auto op = h.services().review().createClient()->LaunchReviewFlow(ReviewInfo{1});
        h.runFrames(2);
        ASSERT_NE(h.engine().findByName("ReviewDialog"), nullptr);
        if (c.button) {
            EXPECT_TRUE(h.click(c.button));
        } else {
            // Under the automatic policy the dialog has to go away by itself within 3.5 game
            // seconds, leaving no rating behind.
            h.runGameSeconds(3.5);
        }
        h.runFrames(1);
        EXPECT_TRUE(op->isDone);
        EXPECT_EQ(h.services().review().lastRating(), c.rating);
        EXPECT_EQ(h.engine().findByName("ReviewDialog"), nullptr) << "hidden";
    }
}

}  // namespace
}  // namespace tq
