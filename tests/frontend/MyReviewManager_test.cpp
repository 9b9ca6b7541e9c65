#include <gtest/gtest.h>

#include "frontend/MyReviewManager.h"
#include "platform/backends/headless/Harness.h"
#include "platform/services/ConsentInformation.h"

namespace tq {
namespace {

TEST(MyReviewManager, AFailedRequestEndsTheRunSilentlyAndEachRunHasItsOwnClient) {
    struct Case {
        const char* name;
        bool failFirst;
        int presses;
        int prompts;
    };
    const Case cases[] = {
        {"one press", false, 1, 1},
        {"a failed request", true, 1, 0},
        {"two quick presses, the first request failing", true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto& review = h.engine().createObject("Review").addComponent<MyReviewManager>();
        h.runFrames(1);
        EXPECT_EQ(MyReviewManager::instance.get(), &review);
        if (c.failFirst) h.services().review().failNextRequest(ReviewErrorCode::NetworkError);
        const std::size_t lines = h.log().lines().size();
        std::vector<ReviewManager*> clients;
        for (int i = 0; i < c.presses; ++i) {
            review.ShowTheReview();
            clients.push_back(review._reviewManager.get());
        }
        h.runGameSeconds(2.0);
        EXPECT_EQ(h.services().review().promptsShown(), c.prompts);
        EXPECT_EQ(h.log().lines().size(), lines) << "the game writes nothing about it";
        if (clients.size() == 2) {
            EXPECT_NE(clients[0], clients[1]);
        }
    }
}

// A first run asks for consent as the menu starts: the rating prompt waits until the form is
// answered, so the player's click on the form never lands on the prompt.
TEST(MyReviewManager, ThePromptWaitsUntilTheConsentFormIsAnswered) {
    Harness h;
    auto& review = h.engine().createObject("Review").addComponent<MyReviewManager>();
    h.runFrames(1);
    ConsentInformation& consent = h.services().consent();
    review.ShowTheReview();
    // The start-up's consent flow: an update whose completion shows the form.
    consent.update(ConsentRequestParameters{}, [&consent](std::optional<FormError>) {
        consent.loadAndShowConsentFormIfRequired(nullptr);
    });
    h.runGameSeconds(5.0);
    ASSERT_EQ(consent.shownForm(), ConsentFormKind::Consent);
    EXPECT_EQ(h.services().review().promptsShown(), 0);
    ASSERT_TRUE(h.answerConsent(true));
    h.runGameSeconds(2.0);
    EXPECT_EQ(h.services().review().promptsShown(), 1);
}

}  // namespace
}  // namespace tq
