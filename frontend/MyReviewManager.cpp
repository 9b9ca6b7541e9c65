#include "frontend/MyReviewManager.h"

#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"

namespace tq {

Handle<MyReviewManager> MyReviewManager::instance;

namespace {
const bool kInstanceReset = RunStatics::add([] { MyReviewManager::instance.reset(); });
}  // namespace

void MyReviewManager::onFirstFrame() { instance = this; }

void MyReviewManager::ShowTheReview() { startRoutine(StartTheReview()); }

Routine MyReviewManager::StartTheReview() {
    // The run keeps its own client: a second run started meanwhile replaces only the field.
    std::shared_ptr<ReviewManager> client = engine().require<ReviewService>().createClient();
    _reviewManager = client;
    auto request = client->RequestReviewFlow();
    co_await waitUntil([request] { return request->isDone; });
    if (request->error != ReviewErrorCode::NoError || !request->result) co_return;
    auto launch = client->LaunchReviewFlow(*request->result);
    co_await waitUntil([launch] { return launch->isDone; });
}

}  // namespace tq
