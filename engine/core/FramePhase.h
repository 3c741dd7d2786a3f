#pragma once

namespace eng {

// The named phases of one frame, in the order Engine::step runs them (engine/core/README.md says
// why each sits where it does).
enum class FramePhase {
    HttpPoll,     // advance the transfers
    SceneChange,  // apply a pending scene load
    Starts,       // started callbacks
    Physics,      // per fixed step: behaviours' physics step, then the systems (simulate, triggers)
    UiInput,      // lay out, deliver the pointers to the buttons
    Navigation,   // move the crowd and its agents' objects
    Updates,      // frame updates
    Routines,     // due delayed calls, then due routines
    LateUpdates,  // late updates
    Ui,           // lay out, draw the canvases into the UI draw list
    Render,       // gather the scene into the render frame
    Gui,          // the immediate-mode GUI pass; the finished UI goes into the render frame
    Destroys,     // deferred destroys
    Count
};

const char* phaseName(FramePhase phase);

// Where the engine's own systems sit within their phases. A system runs before the engine's own
// work of its phase (the behaviours' callbacks, the delayed calls) when its order is negative,
// after it otherwise; lower runs first. One table, so the order never follows construction.
namespace systemOrder {
constexpr int httpPoll = 0;
constexpr int urlOpenerPoll = 1;  // after the transfers
constexpr int physicsWorld = 0;   // after the behaviours' physics-step callbacks
constexpr int uiInput = 0;
constexpr int navigation = 0;
constexpr int soundCues = -1;  // before the starts: a new scene's music starts with it
// Before the frame updates, the modal layers take the back key from the screens under them: a
// popup (drawn above everything) first, then an ad card.
constexpr int popupBackKey = -20;
constexpr int adCardBackKey = -10;
constexpr int settingsBackKey = -5;  // a settings panel over the screen, under any ad card
constexpr int audioVolume = 0;       // after the late updates: the engine's audio volume to the mixer
constexpr int uiDraw = 0;
constexpr int render = 0;
constexpr int guiOpen = -10;   // opens the GUI pass, before the behaviours' GUI callbacks
constexpr int guiClose = 0;    // after them
constexpr int uiToFrame = 10;  // the finished UI draw list into the render frame
}  // namespace systemOrder

}  // namespace eng
