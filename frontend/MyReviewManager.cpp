#include "frontend/MyReviewManager.h"

#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"
#include "platform/services/ConsentInformation.h"

namespace tq {

Handle<MyReviewManager> MyReviewManager::instance;

namespace {
const bool kInstanceReset = RunStatics::add([] { MyReviewManager::instance.reset(); });
}  // namespace

void MyReviewManager::onFirstFrame() { instance = this; }

bool MyReviewManager::consentQuestionOpen() const {
    const ConsentInformation* consent = engine().find<ConsentInformation>();
    return consent != nullptr && (consent->updating() || consent->shownForm() != ConsentFormKind::None);
}

void MyReviewManager::ShowTheReview() { startRoutine(StartTheReview()); }

Routine MyReviewManager::StartTheReview() {
    // The run keeps its own client: a second run started meanwhile replaces only the field.
    std::shared_ptr<ReviewManager> client = engine().require<ReviewService>().createClient();
    _reviewManager = client;
    auto request = client->RequestReviewFlow();
    // The waits are named: GCC 12 destroys a temporary holding captures twice when it stands
    // inside the co_await expression.
    auto requestDone = waitUntil([request] { return request->isDone; });
    co_await requestDone;
    if (request->error != ReviewErrorCode::NoError || !request->result) co_return;
    // The consent question comes first: the prompt waits while the form is on screen or about to
    // be, so a click meant for the form never lands on the prompt.
    auto consentAnswered = waitUntil([this] { return !consentQuestionOpen(); });
    co_await consentAnswered;
    auto launch = client->LaunchReviewFlow(*request->result);
    auto launchDone = waitUntil([launch] { return launch->isDone; });
    co_await launchDone;
}

}  // namespace tq
