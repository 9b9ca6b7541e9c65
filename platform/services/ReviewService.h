#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/services/ServiceConfig.h"

namespace tq {

class Engine;
class ServiceScheduler;

enum class ReviewErrorCode { NoError, NetworkError, QuotaExceeded, InternalError };
const char* reviewErrorCodeName(ReviewErrorCode code);

// What a granted request hands to the launch.
struct ReviewInfo {
    std::uint64_t requestId = 0;
};

// An asynchronous review operation; a timed routine waits for `isDone`.
template <class T>
struct ReviewOperation {
    bool isDone = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::optional<T> result;
};

class ReviewService;

// One client of the in-app review service, as a review run creates it.
class ReviewManager {
public:
    explicit ReviewManager(ReviewService& service) : service_(service) {}
    std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow();
    // Completes when the prompt is answered or dismissed, or at once when it is not shown; the
    // outcome says nothing about a rating, as on the stores.
    std::shared_ptr<ReviewOperation<bool>> LaunchReviewFlow(const ReviewInfo& info);

private:
    ReviewService& service_;
};

// The simulated in-app review service: a request succeeds online, and a launch shows a rating
// prompt at most once per run (the quota of the stores), answered by the player or, headless,
// dismissed by the automatic policy.
class ReviewService {
public:
    ReviewService(Engine& engine, ServiceScheduler& scheduler) : engine_(engine), scheduler_(scheduler) {}
    ReviewService(const ReviewService&) = delete;
    ReviewService& operator=(const ReviewService&) = delete;

    std::unique_ptr<ReviewManager> createClient() { return std::make_unique<ReviewManager>(*this); }

    bool promptShown() const { return static_cast<bool>(pendingLaunch_); }
    // The player's answer: a star rating from 1 to 5, or nothing for "Not now".
    bool answerPrompt(std::optional<int> stars);
    std::optional<int> lastRating() const { return lastRating_; }
    int promptsShown() const { return promptsShown_; }

    // Test controls.
    void failNextRequest(ReviewErrorCode error) { failNextRequest_ = error; }
    void setAutomaticPolicy(std::optional<AutomaticPolicyConfig> policy) { automatic_ = std::move(policy); }

private:
    friend class ReviewManager;
    std::shared_ptr<ReviewOperation<ReviewInfo>> request();
    std::shared_ptr<ReviewOperation<bool>> launch(const ReviewInfo& info);

    Engine& engine_;
    ServiceScheduler& scheduler_;
    std::optional<ReviewErrorCode> failNextRequest_;
    std::optional<AutomaticPolicyConfig> automatic_;
    std::shared_ptr<ReviewOperation<bool>> pendingLaunch_;
    std::uint64_t requests_ = 0;
    std::uint64_t promptId_ = 0;
    int promptsShown_ = 0;
    std::optional<int> lastRating_;
};

}  // namespace tq
