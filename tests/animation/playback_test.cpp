// Playback: the tick's play modes, the play and step commands, the slider.
// The times a tick sets are read from a probe object keyed at x = 0 for key
// 0 and x = 10 for key 10, which stands at x = t for every time t between.

#include "animation/key_tracks.h"
#include "animation/playback.h"
#include "support/animation_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarine::animation {
namespace {

using scene::PlayMode;

// Drives playback one frame at a time. A typical test sets fields of context.scene, gives a
// command such as play or stepToNextKey, calls tick once for each frame it wants, and reads the
// result from the scene fields or from the probe's position. Commands, ticks and checks share the
// fixture's context and animation objects, so whatever is set up before a command decides what the
// following ticks do. Two parametrised fixtures run tick sequences and slider inputs from tables.
// addProbe has to come before probeTime, and lastKey is set before a test plays or ticks.
class Playback : public AnimationFixture {
protected:
    // The probe's keys at 0 and 10; lastKey is the test's to set.
    void addProbe()
    {
        m_probe = addObject({0.0f, 0.0f, 0.0f});
        context.scene.recording = true;
        recordObjectKey(context, object(m_probe), 0);
        object(m_probe).frame->setPosition(root(), 10.0f, 0.0f, 0.0f);
        recordObjectKey(context, object(m_probe), 10);
        context.scene.recording = false;
        // Recording the second key left the frame at x = 10. Setting time 0 puts the probe back on
        // its first key, so probeTime starts at 0 like the animation time.
        setAnimationTime(context, 0.0f);
    }
    float probeTime() { return positionOf(*object(m_probe).frame).x; }

    // One drawn frame: the scene root's move runs the tick.
    void tick() { context.frames.sceneFrame->move(1.0f); }

    // Slot of the probe, -1 until addProbe has run. probeTime looks the object up by it on each
    // call, so it has no meaning in a test that added no probe.
    int m_probe = -1;
};

// One run of ticks from time 0. playSpeed is the time added per tick, measured in keys, and the
// length of timesSet decides how many ticks are run; modeAfter is compared once, after the last of
// them.
struct TickCase {
    const char* name;
    PlayMode mode;
    int lastKey;
    float playSpeed;
    std::vector<float> timesSet; // the probe after each tick
    PlayMode modeAfter;
};

class TickSequence : public Playback, public testing::WithParamInterface<TickCase> {};

TEST_P(TickSequence, SetsTheTimesInOrder)
{
    const TickCase& row = GetParam();
    addProbe();
    context.scene.lastKey = row.lastKey;
    context.scene.playSpeed = row.playSpeed;
    play(animation, row.mode);
    for (std::size_t i = 0; i < row.timesSet.size(); ++i) {
        tick();
        // The tolerance leaves room for rounding, since the time is a running float sum and the
        // position is interpolated from it.
        EXPECT_NEAR(probeTime(), row.timesSet[i], 1e-4f) << "tick " << i + 1;
    }
    EXPECT_EQ(context.scene.playMode, row.modeAfter);
    // The tick stays installed even in the row where play once has already stopped: the end of a
    // run changes the mode and does not remove the tick.
    EXPECT_TRUE(context.scene.tickInstalled);
}

// Looping and ping-pong differ at the ends. With last key 2 and speed 1, looping goes from 2
// straight to 1, so time 0 is never set again, while ping-pong comes back through 1 and does set 0
// before it turns.
INSTANTIATE_TEST_SUITE_P(Modes, TickSequence,
    testing::Values(
        // The ninth tick finds 3.5 beyond the last key: it stops and sets nothing.
        TickCase{"PlayOnce", PlayMode::playOnce, 3, 0.5f, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 3.5f},
                 PlayMode::stopped},
        TickCase{"PlayLoopingStartsAgainFromZero", PlayMode::playLooping, 2, 1.0f, {1.0f, 2.0f, 1.0f, 2.0f, 1.0f},
                 PlayMode::playLooping},
        TickCase{"PingPongTurnsOnTheTickThatStartsAtAnEnd", PlayMode::playPingPong, 2, 1.0f,
                 {1.0f, 2.0f, 1.0f, 0.0f, 1.0f, 2.0f, 1.0f}, PlayMode::playPingPong}),
    caseName<TickCase>);

// The stop comes on the tick that starts beyond the last key, not on the one that passes it. At
// speed 0.5 the sixth tick reaches 3.0, which still counts as within, the seventh goes on to 3.5,
// and the eighth finds 3.5 past key 3 and stops.
TEST_F(Playback, PlayOnceEndsOnTheLastKeysPose)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    context.scene.recording = true;
    for (int key = 0; key <= 3; ++key) {
        // x is the square of the key (0, 1, 4, 9), so the pose of key 3 cannot be mistaken for
        // another one. At time 3.5 the object has to hold x = 9, because its track has no later
        // key to move towards.
        object(slot).frame->setPosition(root(), static_cast<float>(key * key), 1.0f, 2.0f);
        recordObjectKey(context, object(slot), key);
    }
    context.scene.lastKey = 3;
    context.scene.playSpeed = 0.5f;
    setAnimationTime(context, 0.0f);
    play(animation, PlayMode::playOnce);
    for (int i = 0; i < 7; ++i)
        tick();
    EXPECT_EQ(context.scene.playMode, PlayMode::playOnce);
    tick();
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_FLOAT_EQ(context.scene.animTime, 3.5f);
    EXPECT_VECTOR_NEAR(positionOf(*object(slot).frame), engine::Vector3(9.0f, 1.0f, 2.0f), 1e-5f);
}

// Time 1.5 is already past last key 1, so a single tick ends the run. playNextScene is called once
// if listRunning answers true and not at all otherwise; the mode becomes stopped in both cases.
TEST_F(Playback, TheEndOfPlayOnceHandsOverToTheListOnlyWhileItRuns)
{
    for (const bool listRunning : {false, true}) {
        int nextScenes = 0;
        // Both hooks are set anew in each pass, because the counter that playNextScene refers to
        // lives for one pass only.
        animation.hooks.listRunning = [listRunning] { return listRunning; };
        animation.hooks.playNextScene = [&nextScenes] { ++nextScenes; };
        context.scene.lastKey = 1;
        context.scene.animTime = 1.5f;
        // The mode is written directly instead of through play, so the tick alone accounts for
        // what follows.
        context.scene.playMode = PlayMode::playOnce;
        tick();
        EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
        EXPECT_EQ(nextScenes, listRunning ? 1 : 0) << "listRunning " << listRunning;
        EXPECT_FLOAT_EQ(context.scene.animTime, 1.5f);
    }
}

TEST_F(Playback, LoopingStartedBeyondTheLastKeyStopsAtOnce)
{
    context.scene.lastKey = 2;
    context.scene.animTime = 5.0f;
    play(animation, PlayMode::playLooping);
    tick();
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_FLOAT_EQ(context.scene.animTime, 5.0f);
}

// The time runs on across the commands at 0.25 a tick: two ticks give 0.5, the repeated playOnce
// stops there, one ping-pong tick gives 0.75, pause holds it, and one looping tick gives 1.0.
TEST_F(Playback, ThePlayCommandOfTheRunningModeStopsAndPauseKeepsTheTime)
{
    addProbe();
    context.scene.lastKey = 5;
    context.scene.playSpeed = 0.25f;
    play(animation, PlayMode::playOnce);
    tick();
    tick();
    play(animation, PlayMode::playOnce);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);

    play(animation, PlayMode::playPingPong);
    EXPECT_EQ(context.scene.playMode, PlayMode::playPingPong);
    tick();
    pause(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_FLOAT_EQ(context.scene.animTime, 0.75f);
    // A tick while stopped must not move the time, since the tick is still called on every frame
    // after a pause.
    tick();
    EXPECT_FLOAT_EQ(context.scene.animTime, 0.75f);
    // Playing again goes on from the time reached.
    play(animation, PlayMode::playLooping);
    tick();
    EXPECT_NEAR(probeTime(), 1.0f, 1e-5f);
}

// currentKey and stepTarget move to the new key as soon as the command is given, while the time
// follows at stepSpeed. From 0 to 1 at 0.25 takes four ticks, and a fifth finds the target reached
// and stops; the way back takes the same five.
TEST_F(Playback, AStepRunsToTheNextKeyAndStops)
{
    addProbe();
    context.scene.lastKey = 3;
    context.scene.stepSpeed = 0.25f;
    stepToNextKey(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stepForward);
    EXPECT_EQ(context.scene.currentKey, 1);
    EXPECT_FLOAT_EQ(animation.stepTarget, 1.0f);
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_NEAR(probeTime(), 1.0f, 1e-5f);
    tick();
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);

    stepToPreviousKey(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stepBack);
    EXPECT_EQ(context.scene.currentKey, 0);
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_NEAR(probeTime(), 0.0f, 1e-5f);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
}

// The second command does not wait for the first step to finish. The time jumps from 0.25 to key
// 1, where that step was heading, and a new step to key 2 starts there, so the next tick gives
// 1.25.
TEST_F(Playback, NextDuringAStepJumpsToItsKeyAndStepsOn)
{
    addProbe();
    context.scene.lastKey = 3;
    context.scene.stepSpeed = 0.25f;
    stepToNextKey(animation);
    tick();
    stepToNextKey(animation);
    EXPECT_NEAR(probeTime(), 1.0f, 1e-5f);
    EXPECT_EQ(context.scene.currentKey, 2);
    EXPECT_FLOAT_EQ(animation.stepTarget, 2.0f);
    EXPECT_EQ(context.scene.playMode, PlayMode::stepForward);
    tick();
    EXPECT_NEAR(probeTime(), 1.25f, 1e-5f);
}

TEST_F(Playback, PreviousDuringAStepBackJumpsToItsKeyAndStepsOn)
{
    addProbe();
    context.scene.lastKey = 3;
    context.scene.currentKey = 3;
    // Current key and time are separate state, so both are put on 3 before stepping back. The
    // first step aims at 2 and its tick reaches 2.75; the second command jumps to 2 and aims at 1.
    setAnimationTime(context, 3.0f);
    context.scene.stepSpeed = 0.25f;
    stepToPreviousKey(animation);
    tick();
    stepToPreviousKey(animation);
    EXPECT_NEAR(probeTime(), 2.0f, 1e-5f);
    EXPECT_EQ(context.scene.currentKey, 1);
    EXPECT_FLOAT_EQ(animation.stepTarget, 1.0f);
    EXPECT_EQ(context.scene.playMode, PlayMode::stepBack);
}

// There is no key to go to at either end, so the command only ends what is playing. The time stays
// at 2.5, between keys, and is not moved onto the current key.
TEST_F(Playback, NextAtTheLastKeyWithNoStepRunningOnlyStops)
{
    context.scene.lastKey = 4;
    context.scene.currentKey = 4;
    context.scene.animTime = 2.5f;
    context.scene.playMode = PlayMode::playLooping;
    stepToNextKey(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_EQ(context.scene.currentKey, 4);
    EXPECT_FLOAT_EQ(context.scene.animTime, 2.5f);

    context.scene.currentKey = 0;
    context.scene.playMode = PlayMode::playOnce;
    stepToPreviousKey(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_EQ(context.scene.currentKey, 0);
}

// Each jump sets mode, current key and time together. One starts from a playing mode and the other
// from a step, so both kinds of motion have to be ended by it.
TEST_F(Playback, FirstAndLastStopAndStandOnTheirKeys)
{
    addProbe();
    context.scene.lastKey = 7;
    context.scene.playMode = PlayMode::playLooping;
    goToLastKey(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_EQ(context.scene.currentKey, 7);
    EXPECT_NEAR(probeTime(), 7.0f, 1e-5f);
    EXPECT_EQ(shownKeys.back(), 7);
    context.scene.playMode = PlayMode::stepBack;
    goToFirstKey(animation);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_EQ(context.scene.currentKey, 0);
    EXPECT_NEAR(probeTime(), 0.0f, 1e-5f);
}

// With recording off the command shows its message and leaves the key alone. With recording on it
// moves from key 2 to 3, stops playback and sets the time to 3, but makes no position track.
// lastKey grows only when the new key passes it: 3 leaves it at 5, while going on from 5 makes it
// 6.
TEST_F(Playback, AddNewKeyNeedsRecordingAndRecordsNothingItself)
{
    addNewKey(animation);
    EXPECT_EQ(messages(), std::vector<std::string>{"Recording is not enabled!"});
    EXPECT_EQ(context.scene.currentKey, 0);

    const int slot = addObject({1.0f, 2.0f, 3.0f});
    context.scene.recording = true;
    context.scene.lastKey = 5;
    context.scene.currentKey = 2;
    context.scene.playMode = PlayMode::playOnce;
    addNewKey(animation);
    EXPECT_EQ(context.scene.currentKey, 3);
    EXPECT_EQ(context.scene.lastKey, 5);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
    EXPECT_FLOAT_EQ(context.scene.animTime, 3.0f);
    EXPECT_FALSE(object(slot).positionTrack);
    context.scene.currentKey = 5;
    addNewKey(animation);
    EXPECT_EQ(context.scene.lastKey, 6);
}

TEST_F(Playback, TheSwitchesAreShownWhereverTheyAreToggled)
{
    std::vector<std::pair<bool, bool>> shown;
    context.hooks.showAnimationSwitches = [&shown](bool recording, bool camera) { shown.emplace_back(recording, camera); };
    toggleRecording(context);
    toggleAnimateCamera(context);
    toggleRecording(context);
    // Each toggle reports both switches, not just the changed one. The first pair shows where they
    // start: recording was off and camera animation on.
    const std::vector<std::pair<bool, bool>> expected{{true, true}, {true, false}, {false, false}};
    EXPECT_EQ(shown, expected);
}

TEST_F(Playback, TheKeyDisplayShowsTheCountsAndTheSliderOverTheKeyCount)
{
    context.scene.keyCount = 300;
    context.scene.lastKey = 12;
    EXPECT_EQ(keyDisplay(context.scene, 4), (KeyDisplay{300, 12, 4, 300, 1, 4}));
    // In player mode showKey reports no key at all, so the fixture's list stays empty.
    context.environment.playerMode = true;
    showKey(context, 4);
    EXPECT_TRUE(shownKeys.empty());
}

// position is where the slider stands when the input arrives. sliderMoves lists the positions the
// handler sends it back to, and is empty when the position lies within the last key.
struct SliderCase {
    const char* name;
    SliderInput input;
    int position;
    std::vector<int> sliderMoves;
    float animTime;
    int currentKey;
    PlayMode mode;
};

class SliderInputs : public Playback, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderInputs, ClampBeyondTheLastKeyThenAct)
{
    const SliderCase& row = GetParam();
    context.scene.lastKey = 6;
    context.scene.currentKey = 3;
    context.scene.animTime = 3.0f;
    std::vector<int> moves;
    handleSliderInput(animation, row.input, row.position, [&moves](int position) { moves.push_back(position); });
    EXPECT_EQ(moves, row.sliderMoves);
    EXPECT_FLOAT_EQ(context.scene.animTime, row.animTime);
    EXPECT_EQ(context.scene.currentKey, row.currentKey);
    EXPECT_EQ(context.scene.playMode, row.mode);
}

// Each row starts at key 3 and time 3 with last key 6. A drag to 5 moves both there, but a drag to
// 9 only puts the slider back to 6. Steps count from the current key, not from the slider: step
// back at 7 moves the slider to 6 and then aims at key 2. The time is still 3 because no tick has
// run.
INSTANTIATE_TEST_SUITE_P(Bar, SliderInputs,
    testing::Values(
        SliderCase{"DraggingScrubs", SliderInput::thumbDragged, 5, {}, 5.0f, 5, PlayMode::stopped},
        SliderCase{"DraggingBeyondTheLastKeyPutsItBack", SliderInput::thumbDragged, 9, {6}, 3.0f, 3, PlayMode::stopped},
        SliderCase{"ReleasedBeyondTheLastKey", SliderInput::thumbReleased, 8, {6}, 3.0f, 3, PlayMode::stopped},
        SliderCase{"ReleasedWithin", SliderInput::thumbReleased, 2, {}, 3.0f, 3, PlayMode::stopped},
        SliderCase{"StepForwardIsNext", SliderInput::stepForward, 4, {}, 3.0f, 4, PlayMode::stepForward},
        SliderCase{"StepBackBeyondIsClampedThenPrevious", SliderInput::stepBack, 7, {6}, 3.0f, 2, PlayMode::stepBack}),
    caseName<SliderCase>);

// Position 9 lies beyond last key 6, yet not even the clamping happens: player mode is checked
// before anything else.
TEST_F(Playback, TheSliderIsIgnoredInPlayerMode)
{
    context.environment.playerMode = true;
    context.scene.lastKey = 6;
    std::vector<int> moves;
    for (const SliderInput input : {SliderInput::thumbDragged, SliderInput::stepForward})
        handleSliderInput(animation, input, 9, [&moves](int position) { moves.push_back(position); });
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(context.scene.currentKey, 0);
    EXPECT_EQ(context.scene.playMode, PlayMode::stopped);
}

} // namespace
} // namespace tessarine::animation
