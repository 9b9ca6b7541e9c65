#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandler.h"

namespace tq {

// An on-screen state button: held from the pointer press on its control until the release, and
// clicked once until somebody asks. It sits on the control's object; the UI's event system calls
// the pointer handlers, and each button follows its own pointer.
class JSCustomButton : public Behaviour, public PointerHandler {
public:
    void OnPointerDown() { isButtonPressed = true; }
    void OnPointerUp() { isButtonPressed = false; }
    void OnPointerClick() { isButtonClicked = true; }

    bool IsButtonPressed() const { return isButtonPressed; }
    bool IsButtonReleased() const { return !isButtonPressed; }
    // A click is reported once, to the first caller after it.
    bool IsButtonClicked();

    void onPointerDown(const PointerEventData&) override { OnPointerDown(); }
    void onPointerUp(const PointerEventData&) override { OnPointerUp(); }
    void onPointerClick(const PointerEventData&) override { OnPointerClick(); }

private:
    bool isButtonPressed = false;
    bool isButtonClicked = false;
};

}  // namespace tq
