/*
 * Builds the result screen as one tree of objects: a backdrop, a win and a fail panel, a loading
 * overlay, a quit question and looping music. The script is created before the panels because
 * their buttons call it, and it gets its panels, texts and music at the very end, once they all
 * exist. Both result panels, the overlay and the quit question start hidden, and nothing here
 * shows them. The win and fail panels share one layout, to which the win panel adds a row for
 * times.
 */
#include "scenes/EndingScene.h"

#include "level/ResultTexts.h"
#include "level/endScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "scenes/ResultRewards.h"
#include "scenes/Widgets.h"

namespace tq {

namespace {

using namespace widgets;

const glm::vec2 kButtonSize{300.0f, 72.0f};
constexpr float kTimeRowHeight = 80.0f;

// Turns one of the script's methods into a button listener. The lambda keeps a handle rather than
// the reference and looks the script up at each press, so a press after the script is gone does
// nothing.
std::function<void()> call(endScreen& script, void (endScreen::*operation)()) {
    Handle<endScreen> handle(script);
    return [handle, operation] {
        if (endScreen* s = handle.get()) (s->*operation)();
    };
}

// Plain references, used only while the scene is being built.
struct ResultPanel {
    SceneObject& panel;
    Text& line;
};

// Names the texts after the panel, so "winpanel" gets "winpanelTitle" and "winpanelLine". The
// panel comes back hidden, and the caller adds its buttons to it afterwards.
ResultPanel resultPanel(Engine& engine, SceneObject& canvas, const char* name, const char* title, const char* line,
                        glm::vec4 titleColour) {
    const Builder ui(engine, kPlayPalette);
    Panel& p = ui.panel(canvas, name, kCentre, {0.0f, 20.0f}, {760.0f, 400.0f});
    Text& t = ui.text(p.object(), std::string(name) + "Title", title, kTop, {0.0f, -40.0f}, {740.0f, 90.0f}, 64.0f);
    t.colour = titleColour;
    Text& lineText = ui.text(p.object(), std::string(name) + "Line", line, kTop, {0.0f, -140.0f}, {740.0f, 50.0f}, 28.0f);
    p.object().setActive(false);
    return {p.object(), lineText};
}

// What the run earned, or why it failed, in one row under each panel's line (above the win's time
// row).
void buildResultTexts(Engine& engine, SceneObject& controller, SceneObject& win, Text& winLine, SceneObject& lose) {
    const Builder ui(engine, kPlayPalette);
    constexpr float kRowY = -194.0f;
    constexpr float kRowHeight = 34.0f;
    constexpr float kSize = 24.0f;
    ResultTexts& texts = controller.addComponent<ResultTexts>();
    texts.WinLine = &winLine;
    // Centred at -260, 0 and 260, the three texts span -365 to -155, -145 to 145 and 150 to 370.
    // That just fits the panel's 760 (-380 to 380), so a wider text would run into its neighbour.
    texts.CoinsEarned = ui.text(win, "WinCoinsEarned", "", kTop, {-260.0f, kRowY}, {210.0f, kRowHeight}, kSize);
    texts.CoinsEarned->colour = {1.0f, 0.85f, 0.3f, 1.0f};
    texts.CoinsTotal = ui.text(win, "WinCoinsTotal", "", kTop, {0.0f, kRowY}, {290.0f, kRowHeight}, kSize);
    texts.TimeLeft = ui.text(win, "WinTimeLeft", "", kTop, {260.0f, kRowY}, {220.0f, kRowHeight}, kSize);
    texts.FailReason = ui.text(lose, "LoseReason", "", kTop, {0.0f, kRowY}, {740.0f, kRowHeight}, kSize);
}

}  // namespace

void buildEndingScene(Engine& engine) {
    const Builder ui(engine, kPlayPalette);
    // The batch lasts until the function returns, so the script's fields are filled before it
    // closes.
    auto batch = engine.batch();
    EventSystem::ensure(engine);
    SceneObject& screen = engine.createObject("EndingCanvas");
    screen.addComponent<Canvas>();
    ui.panel(screen, "Backdrop", kCentre, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.10f, 0.13f, 0.10f, 1.0f}).stretch();

    SceneObject& controller = engine.createObject("EndScreen");
    endScreen& script = controller.addComponent<endScreen>();

    const ResultPanel winPanel = resultPanel(engine, screen, "winpanel", "LEVEL COMPLETE!",
                                             "Well driven. The next level is open.", {0.35f, 0.95f, 0.35f, 1.0f});
    SceneObject& win = winPanel.panel;
    // The run's time and the best in a row of their own between the message and the buttons, in
    // room the win panel grows by; a new best is marked over the title.
    if (Panel* frame = win.getComponent<Panel>()) frame->sizeDelta.y += kTimeRowHeight;
    // The times and the buttons are placed from the bottom edge, the title and the message from
    // the top. Growing the panel from 400 to 480 therefore opens the extra 80 between the two
    // groups.
    Text& runTime = ui.text(win, "RunTimeText", "", kBottom, {-170.0f, 205.0f}, {320.0f, 44.0f}, 34.0f);
    Text& bestTime = ui.text(win, "BestTimeText", "", kBottom, {170.0f, 205.0f}, {320.0f, 44.0f}, 34.0f);
    bestTime.colour = {1.0f, 0.85f, 0.3f, 1.0f};
    Text& newBest = ui.text(win, "NewBestText", "NEW BEST", kTopRight, {-20.0f, -14.0f}, {200.0f, 36.0f}, 28.0f);
    newBest.colour = {1.0f, 0.85f, 0.2f, 1.0f};
    newBest.object().setActive(false);
    ui.button(win, "NextLevelButton", "NEXT LEVEL", kBottom, {-170.0f, 40.0f}, kButtonSize,
              call(script, &endScreen::NextLevelBtn));
    ui.button(win, "WinMenuButton", "MAIN MENU", kBottom, {170.0f, 40.0f}, kButtonSize, {0.8f, 0.8f, 0.8f, 1.0f}, 30.0f,
              call(script, &endScreen::MenuBtn));

    // Only the panel is kept: its line stays as written here, and the reason for failing has a
    // text of its own.
    SceneObject& lose =
        resultPanel(engine, screen, "losepanel", "LEVEL FAILED", "Better luck next time.", {1.0f, 0.3f, 0.25f, 1.0f}).panel;
    // Three buttons 220 wide at -250, 0 and 250 leave gaps of 30 and end at 360, inside the
    // panel's half width of 380.
    ui.button(lose, "RetryButton", "RETRY", kBottom, {-250.0f, 40.0f}, {220.0f, 72.0f},
              call(script, &endScreen::RestartBtn));
    // Paid for with a rewarded ad (the result screen's rewards wire it).
    ui.button(lose, "SkipLevelAdButton", "SKIP (AD)", kBottom, {0.0f, 40.0f}, {220.0f, 72.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
              30.0f);
    ui.button(lose, "LoseMenuButton", "MAIN MENU", kBottom, {250.0f, 40.0f}, {220.0f, 72.0f}, {0.8f, 0.8f, 0.8f, 1.0f},
              30.0f, call(script, &endScreen::MenuBtn));

    // Comes after the buttons are built, because the skip button was made without a listener and
    // gets its action here.
    buildResultRewards(engine, screen, script, win, lose);
    buildResultTexts(engine, controller, win, winPanel.line, lose);

    Panel& loading = ui.panel(screen, "Loading", kCentre, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.05f, 0.06f, 0.05f, 1.0f});
    loading.stretch();
    ui.text(loading.object(), "LoadingText", "LOADING...", kCentre, {0.0f, 0.0f}, {600.0f, 80.0f}, 54.0f);
    loading.object().setActive(false);

    Panel& quit = ui.panel(screen, "QuitSetting", kCentre, {0.0f, 0.0f}, {560.0f, 260.0f},
                           {0.1f, 0.1f, 0.12f, 0.97f});
    ui.text(quit.object(), "QuitText", "Quit the game?", kTop, {0.0f, -36.0f}, {540.0f, 60.0f}, 40.0f);
    ui.button(quit.object(), "QuitYesButton", "YES", kBottom, {-120.0f, 36.0f}, {200.0f, 70.0f},
              [&engine] { engine.app().quit(); });
    // The listener holds a handle to the panel that contains its own button.
    ui.button(quit.object(), "QuitNoButton", "NO", kBottom, {120.0f, 36.0f}, {200.0f, 70.0f},
              [handle = Handle<SceneObject>(quit.object())] {
                  if (SceneObject* q = handle.get()) q->setActive(false);
              });
    quit.object().setActive(false);

    AudioSource& music = engine.createObject("BkMusic").addComponent<AudioSource>();
    music.clip = GeneratedClips::musicLoop();
    music.loop = true;
    music.playOnCreate = true;

    // The two time texts start empty and are handed over as texts to be written; the new best mark
    // already has its words, so its object is handed over to be shown or hidden.
    script.Loading = loading.object();
    script.winpanel = win;
    script.losepanel = lose;
    script.QuitSetting = quit.object();
    script.BkMusic = music;
    script.RunTimeText = runTime;
    script.BestTimeText = bestTime;
    script.NewBestText = newBest.object();
}

}  // namespace tq
