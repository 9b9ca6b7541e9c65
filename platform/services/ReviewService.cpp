/*
 * Simulates requesting and showing a rating prompt through shared operation objects that callers
 * poll. Scheduled callbacks fill each operation in and set isDone last, so its result and error
 * are settled by then. The pending launch stands for the open prompt: launching sets it, and an
 * answer or the automatic timer clears it.
 */
#include "platform/services/ReviewService.h"

#include <utility>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceScheduler.h"

namespace tq {

namespace {
constexpr double kRequestLatencySeconds = 0.3;
constexpr int kPromptsPerRun = 1;
}  // namespace

const char* reviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::NetworkError: return "NetworkError";
        case ReviewErrorCode::QuotaExceeded: return "QuotaExceeded";
        case ReviewErrorCode::InternalError: return "InternalError";
    }
    return "InternalError";
}

std::shared_ptr<ReviewOperation<ReviewInfo>> ReviewManager::RequestReviewFlow() { return service_.request(); }

std::shared_ptr<ReviewOperation<bool>> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
    return service_.launch(info);
}

std::shared_ptr<ReviewOperation<ReviewInfo>> ReviewService::request() {
    auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
    // The exchange uses up the scripted failure, so it hits one request and takes precedence over
    // the reachability check.
    std::optional<ReviewErrorCode> error = std::exchange(failNextRequest_, std::nullopt);
    if (!error && engine_.app().reachability() == Reachability::NotReachable) error = ReviewErrorCode::NetworkError;
    const std::uint64_t id = ++requests_;
    scheduler_.after(kRequestLatencySeconds, [op, error, id] {
        op->error = error.value_or(ReviewErrorCode::NoError);
        // A failed request leaves the result empty.
        if (!error) op->result = ReviewInfo{id};
        op->isDone = true;
    });
    return op;
}

std::shared_ptr<ReviewOperation<bool>> ReviewService::launch(const ReviewInfo& /*info*/) {
    auto op = std::make_shared<ReviewOperation<bool>>();
    // Over the quota, or with a prompt already up, the launch "succeeds" without a prompt.
    if (promptsShown_ >= kPromptsPerRun || pendingLaunch_) {
        scheduler_.after(0.0, [op] {
            op->result = true;
            op->isDone = true;
        });
        return op;
    }
    ++promptsShown_;
    pendingLaunch_ = op;
    const std::uint64_t id = ++promptId_;
    // The policy is read at launch; setting one later does not close a prompt already up.
    if (automatic_) {
        scheduler_.after(automatic_->closeAdAfterSeconds, [this, id] {
            // Does nothing if the player answered first. The id keeps an old timer from dismissing
            // a newer prompt, should kPromptsPerRun be raised.
            if (pendingLaunch_ && promptId_ == id) answerPrompt(std::nullopt);
        });
    }
    return op;
}

bool ReviewService::answerPrompt(std::optional<int> stars) {
    if (!pendingLaunch_) return false;
    // A rating of 0 or 6 is refused and the prompt stays open; no rating passes as a dismissal and
    // clears lastRating_.
    if (stars && (*stars < 1 || *stars > 5)) return false;
    lastRating_ = stars;
    auto op = std::exchange(pendingLaunch_, nullptr);
    scheduler_.after(0.0, [op] {
        op->result = true;
        op->isDone = true;
    });
    return true;
}

}  // namespace tq
