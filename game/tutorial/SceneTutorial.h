// The tutorial screen: the race's craft, course and instruments on the tutorial track, with 30
// lesson steps of messages, manoeuvres, a bend to fly and a free lap between an opening and a
// closing.
#pragma once

#include "race/RaceStage.h"
#include "shell/framework/FramePresent.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/ScreenPictures.h"
#include "tutorial/TutorialLeaveQuestion.h"

#include <irrlicht.h>

#include <cstdint>
#include <string>

struct ProgressRecord;

class SceneTutorial : public irr::IEventReceiver, public SceneBase {
public:
    static constexpr int32_t kCourseIndex = 13;    // the tutorial track
    // Lesson messages 1 to 23 belong to steps 0 to 22, messages 24 to 28 to steps 25 to 29.
    static constexpr int32_t kMessages = 28;
    static constexpr int32_t kLastStep = 23;       // confirming it starts the closing
    static constexpr int32_t kFreeLap = 24;
    static constexpr int32_t kLapFailed = 16;      // the free lap ran the battery dry
    static constexpr int32_t kLapDone = 17;        // the free lap went round
    // The first bend, between the pause-and-retire message (14) and the free lap's (15): how to
    // fly it, flying it, and the two outcomes.
    static constexpr int32_t kBendLesson = 25;
    static constexpr int32_t kBendTry = 26;
    static constexpr int32_t kBendDone = 27;
    static constexpr int32_t kBendMissed = 28;
    // The free lap's craft left the tunnel and stayed out: the lap starts again from the start.
    static constexpr int32_t kLapLost = 29;
    // Steps in a row outside the drawn tunnel after which the free lap is lost (a learner out
    // there, with the engines off, would otherwise wait for ever: only the battery ended a lap).
    static constexpr int32_t kLostSteps = 120;
    // The try starts at rest at this gate of the track, on the straight before the first bend
    // (gates 16 to 19 turn right by 18 degrees, then the long right-hand turn follows)...
    static constexpr int32_t kBendStartGate = 10;
    static constexpr int32_t kBendFirstGate = 16;
    // ...and is flown once this gate, the first one on the line out of the bend, is passed.
    static constexpr int32_t kBendExitGate = 20;
    // The try is missed after this many steps in a row on the wall or outside the tunnel, or
    // when the gate out of the bend is not passed in this many steps.
    static constexpr int32_t kBendWallSteps = 80;
    static constexpr int32_t kBendTimeSteps = 2400;
    // The speeds the lesson names (display units): up to about the first, down to the second
    // before the bend. The bend's pictures (tools/assets/vantrel_art/tutorial.py) name them too.
    static constexpr int32_t kBendApproachSpeed = 200;
    static constexpr int32_t kBendSpeed = 120;
    static constexpr int32_t kIntroFrames = 120;
    static constexpr int32_t kOutroFrames = 40;
    static constexpr int32_t kMessageFadeFrames = 40;
    static constexpr float kCameraFar = 150000.0f;
    static constexpr int32_t kPromptLow = 32, kPromptHigh = 220, kPromptBlink = 4;

    SceneTutorial(const SceneContext& context, ProgressRecord* progress);
    ~SceneTutorial() override;

    bool OnEvent(const irr::SEvent& event) override;
    // Skin font, instrument panels and drive mode pictures. False when the skin font is missing.
    virtual bool loadHudResources();
    // Course 13, the craft with the basic parts, camera, effects and instruments. False when the
    // course or the craft cannot be built (the reason is logged).
    virtual bool prepareRace();
    // Instrument pictures and fronts, the message frame with its messages, prompts and instructor.
    virtual void loadTutorialPictures();
    // The craft back at the start, stopped, with no input held.
    virtual void resetCraft();
    // The craft stopped at gate `gate` facing along the course, counted as past it, with no input
    // held (the bend's try starts there).
    void placeAtGate(int32_t gate);
    // The whole tutorial; next is 5 (career hub), or 0 when the window closed. False when the
    // screen could not be set up (missing font, course or craft): the game then ends.
    virtual bool run(int32_t& next);
    virtual void introStep();
    virtual void outroStep();
    virtual bool pollPad();
    virtual void updateEngineSounds();
    virtual void limitSteering();
    virtual void toggleDriveMode();
    // The player asks to go on (Enter, left mouse button release, pad button 3).
    virtual void nextStep();

    // Escape or the pad's cancel: asks whether to leave, the lesson standing still meanwhile.
    void askToLeave();
    // The question answered: yes closes the tutorial as its last step does, no goes on with the
    // lesson where it stood.
    void answerLeave(int answer);

    // The pad button that goes on, counted from 0 as SDL and VantrelConfig count.
    static constexpr int32_t kPadNextButton = 3;
    // A pad code in VantrelConfig's words: "Up", "Down", "Left", "Right" for the stick, "Button 0"
    // to "Button 11"; "(none)" for a code it does not offer.
    static std::string padControlName(int32_t code);
    // A keyboard code as VantrelConfig lists it, "A" to "Z", "0" to "9", "SPACE", and the cursor
    // keys it draws as arrows by name ("Left", "Up", "Right", "Down": the line's font has no
    // arrows); "(none)" for a code it does not offer.
    static std::string keyControlName(int32_t code);
    // The pad line of a lesson step: the step's pad controls from the player's bindings ("Pad:
    // Button 3 goes on"), and for the bend its keys too. Empty for a step that has none.
    static std::string padLineText(int32_t step, const controls::Bindings& pad,
                                   const controls::Bindings& keys);

    // Steps 4, 5, 7, the bend and the free lap wait for a manoeuvre; the others for the player
    // to go on.
    static bool isActionStep(int32_t step);
    static bool thrustStep(int32_t step) { return step == 4 || step == 7 || step == kBendTry || step == kFreeLap; }
    static bool brakeStep(int32_t step) { return step == 5 || step == 7 || step == kBendTry || step == kFreeLap; }
    // The step a message step goes on to when the player asks (the closing after kLastStep: -1).
    static int32_t followingStep(int32_t step);
    // The message picture (0-based) of a step, or -1 for the steps without one.
    static int32_t messageOf(int32_t step);

    // Where the message frame lies on the screen: a strip along the top, clear of both gauges.
    irr::core::recti messageFrameRect() const;

    int32_t lessonStep = 0;
    int32_t stepFrames = 0;
    int32_t messageFade = 0;
    int32_t introCounter = 0;
    int32_t outroCounter = 0;
    uint8_t tutorialOver = 0;
    float displaySpeed = 0.0f;
    // Recorded since the tutorial began.
    bool steered = false;
    bool thrustUsed = false;
    bool brakeUsed = false;
    // Recorded since step 7 began.
    bool stepBraked = false;
    int32_t steerCount = 0;
    // The bend's try: the highest display speed and the lowest after it, before the bend.
    float bendTopSpeed = 0.0f;
    float bendEntrySpeed = 0.0f;
    // Steps in a row the craft has been outside the drawn tunnel in the free lap.
    int32_t stepsOutside = 0;
    // Whether the craft is now outside the drawn tunnel around the line of the gates it flies
    // between (not merely on the wall, which stands inside it).
    bool outsideTunnel() const;

    // The course, the craft, camera, effects, instrument panels and controls; no rivals.
    RaceStage stage;
    ProgressRecord* progress;

    // The lesson's pictures (engine GUI elements, gone at each GUI clear).
    irr::gui::IGUIImage* messageFrame = nullptr;
    irr::gui::IGUIImage* messages[kMessages] = {};
    irr::gui::IGUIImage* promptButtons[2] = {};  // 1: go on, 2: do it
    irr::gui::IGUIImage* instructor = nullptr;
    // The pad's controls along the bottom of the message (the pictures name only keys).
    irr::gui::IGUIStaticText* padLine = nullptr;
    BlinkAlpha promptBlink{kPromptLow, kPromptBlink, kPromptLow, kPromptHigh};
    TutorialLeaveQuestion leaveQuestion;
    bool leaveChosen = false;  // the player left before the end

    // Test seam: called at the start of every tick, after the pad is polled. Null in the game.
    void (*tickHook)(SceneTutorial& tutorial, void* data) = nullptr;
    void* tickHookData = nullptr;
    irr::u32 ticksRun = 0;

protected:
    // Ends a drawn frame (tests read the back buffer here first).
    virtual void presentFrame() { present::endFrame(videoDriver); }

private:
    void lessonLogic();
    // The bend's try: through it, or off the line or out of time.
    void bendLogic();
    // One step of the whole tutorial: input, lesson, fades, the craft and its shield.
    void tick();
    void enterStep();
    // A manoeuvre done: on to `step` with the engines stopped and their loop sounds paused.
    void passStep(int32_t step);
    // Every engine input let go and the engines' loop sounds paused.
    void stopEngines();
    // Input while the leave question is up; true when the event was the question's.
    bool questionEvent(const irr::SEvent& event);
    // Whether the pad's cancel button drives the craft in the player's settings.
    bool padCancelBound() const;
    void fadeMessages();
    void blinkPrompts();
    void drawFrame(irr::u32 now);
    // The instrument panels and the lesson's pictures at one alpha (the opening and closing).
    void fadeLessonPictures(int32_t alpha);
    void showMessageStep();
    void showActionStep();
    // The drive mode sign under the message frame while the frame is up, at the top left else.
    void placeDriveModeSigns();
    // The pad line of the current step, shown when it has one.
    void showPadLine();
    void setPadLineAlpha(int32_t alpha);
    // What a steering input in an action step records; false outside them (the event stops).
    bool recordSteering();
    // One decoded key or pad input under the lesson's rules: the drive mode switch, the engines
    // only in the steps that teach them, steering recorded only in action steps. `padChanged`
    // carries the engine change across one pad poll. False when the input was refused.
    bool control(const controls::Bindings& bindings, int32_t code, bool pressed, bool fromPad,
                 bool* padChanged = nullptr);
    // `bindings` with the controls that `gate` keeps closed taken off `code`, when the code also
    // drives a control that is open or not gated: that one acts alone.
    static controls::Bindings openBindings(const controls::Bindings& bindings, int32_t code, const ControlGate& gate);
    irr::gui::IGUIImage* picture(const char* path, int x, int y, bool visible,
                                 irr::gui::IGUIElement* parent = nullptr);

    bool hudLoaded = false;
    bool ready = false;
};
