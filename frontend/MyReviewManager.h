#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/services/ReviewService.h"

namespace tq {

// Asks the in-app review service for its rating prompt: a request, then a launch with what the
// request granted. A failed request ends the run silently; the launch's outcome is not read.
class MyReviewManager : public Behaviour {
public:
    static Handle<MyReviewManager> instance;

    // The client of the latest review run; each run makes its own.
    std::shared_ptr<ReviewManager> _reviewManager;

    void onFirstFrame() override;

    void ShowTheReview();
    Routine StartTheReview();

private:
    bool consentQuestionOpen() const;
};

}  // namespace tq
