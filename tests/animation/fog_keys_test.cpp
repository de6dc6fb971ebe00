// The "FOG" dialog's rules over fogKeys, and the fog they play.

#include "animation/fog_keys.h"
#include "animation/playback.h"
#include "storage/key_records.h"
#include "support/animation_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessarine::animation {
namespace {

using storage::FogKey;

std::vector<std::int32_t> lineKeys(const FogDialogState& state)
{
    std::vector<std::int32_t> keys;
    for (const FogKeyLine& line : state.lines)
        keys.push_back(line.key);
    return keys;
}

std::vector<std::string> lineTexts(const FogDialogState& state)
{
    std::vector<std::string> texts;
    for (const FogKeyLine& line : state.lines)
        texts.push_back(line.text);
    return texts;
}

class FogKeys : public AnimationFixture {
protected:
    scene::Scene& scene() { return context.scene; }
    void store(std::int32_t key, const FogKey& fogKey) { scene().fogKeys->add(key, storage::encodeFogKey(fogKey)); }
    std::optional<FogKey> stored(std::int32_t key)
    {
        const auto bytes = scene().fogKeys->find(key);
        return bytes ? storage::decodeFogKey(*bytes) : std::nullopt;
    }
    engine::Frame& rootFrame() { return *context.frames.sceneFrame; }
    float fogStart()
    {
        float start = 0.0f;
        float end = 0.0f;
        float density = 0.0f;
        rootFrame().sceneFogParams(start, end, density);
        return start;
    }
};

TEST_F(FogKeys, AddKeyOnAnEmptyListGivesKeyZeroWithItsTrailingBlank)
{
    FogDialogState state = openFogDialog(scene());
    addFogKey(scene(), state);
    EXPECT_EQ(lineTexts(state), std::vector<std::string>{"0 Key - from: 0 to: 0 "});
    EXPECT_EQ(stored(0), FogKey{});
    addFogKey(scene(), state);
    EXPECT_EQ(lineKeys(state), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(FogKeys, LinesShowWholeDistancesAndTheColourMark)
{
    EXPECT_EQ(fogKeyLineText(3, {10.7f, 200.0f, 1, 0xFF0000}), "3 Key - from: 10 to: 200 & Color");
    EXPECT_EQ(fogKeyLineText(998, {0.0f, 55.0f, 0, 0xFF0000}), "998 Key - from: 0 to: 55 ");
}

TEST_F(FogKeys, TheListIsInKeyOrderAndLeavesOutKeysBeyond999)
{
    store(7, {1.0f, 2.0f, 0, 0});
    store(1500, {1.0f, 2.0f, 0, 0});
    store(2, {3.0f, 4.0f, 1, 0});
    scene().animateFog = true;
    scene().fogClosed = true;
    const FogDialogState state = openFogDialog(scene());
    EXPECT_EQ(lineKeys(state), (std::vector<std::int32_t>{2, 7}));
    EXPECT_TRUE(state.animateFog);
    EXPECT_TRUE(state.closed);
}

TEST_F(FogKeys, AListWithNothingToShowEmptiesTheKeys)
{
    store(1500, {1.0f, 2.0f, 0, 0});
    const FogDialogState state = openFogDialog(scene());
    EXPECT_TRUE(state.lines.empty());
    EXPECT_TRUE(scene().fogKeys->blocks().empty());
}

TEST_F(FogKeys, EditsWriteThroughToTheSelectedKeyAtOnce)
{
    store(0, {});
    store(4, {5.0f, 6.0f, 0, 0x112233});
    FogDialogState state = openFogDialog(scene());
    editFogBegin(scene(), state, "25");
    EXPECT_EQ(stored(0), FogKey{});

    selectFogKeyLine(scene(), state, 1);
    EXPECT_EQ(state.selectedKey, 4);
    EXPECT_EQ(state.begin, "5");
    EXPECT_EQ(state.end, "6");
    EXPECT_EQ(state.color, 0x112233u);
    editFogBegin(scene(), state, "25");
    editFogEnd(scene(), state, "300");
    editFogColorFlag(scene(), state, true);
    EXPECT_EQ(stored(4), (FogKey{25.0f, 300.0f, 1, 0x112233}));
    EXPECT_EQ(state.lines[1].text, "4 Key - from: 25 to: 300 & Color");

    colors.queuePick(scene::ColorPick{0x10, 0x20, 0x30, "255"});
    chooseFogKeyColor(context, state);
    EXPECT_EQ(stored(4)->color, 0xFF102030u);
    EXPECT_EQ(state.color, 0xFF102030u);
}

TEST_F(FogKeys, DeleteAndNewTakeKeysAway)
{
    FogDialogState state = openFogDialog(scene());
    for (int i = 0; i < 3; ++i)
        addFogKey(scene(), state);
    selectFogKeyLine(scene(), state, 1);
    deleteFogKey(scene(), state);
    EXPECT_EQ(lineKeys(state), (std::vector<std::int32_t>{0, 2}));
    EXPECT_FALSE(stored(1));
    editFogBegin(scene(), state, "9");
    EXPECT_EQ(stored(0), FogKey{});

    newFogKeys(scene(), state);
    EXPECT_TRUE(state.lines.empty());
    EXPECT_TRUE(scene().fogKeys->blocks().empty());
}

TEST_F(FogKeys, RenumberedKeysListInTheirNewOrder)
{
    FogDialogState state = openFogDialog(scene());
    for (int i = 0; i < 3; ++i)
        addFogKey(scene(), state);
    selectFogKeyLine(scene(), state, 0);
    ui.queueTextEntry("5");
    renumberFogKey(context, state);
    EXPECT_EQ(ui.events().front(), (base::UiEvent{base::UiEventKind::TextEntry, "Move key 0 to", "0"}));
    EXPECT_EQ(lineKeys(state), (std::vector<std::int32_t>{1, 2, 5}));
    EXPECT_EQ(state.selectedKey, 5);
    EXPECT_TRUE(stored(5));
    EXPECT_FALSE(stored(0));
}

struct RenumberCase {
    const char* name;
    std::optional<std::string> answer;
    std::vector<std::string> messages;
};

class RenumberRefusal : public FogKeys, public testing::WithParamInterface<RenumberCase> {};

TEST_P(RenumberRefusal, ChangesNothing)
{
    const RenumberCase& row = GetParam();
    FogDialogState state = openFogDialog(scene());
    for (int i = 0; i < 3; ++i)
        addFogKey(scene(), state);
    selectFogKeyLine(scene(), state, 1);
    ui.queueTextEntry(row.answer);
    renumberFogKey(context, state);
    EXPECT_EQ(messages(), row.messages);
    EXPECT_EQ(lineKeys(state), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(stored(1));
}

INSTANTIATE_TEST_SUITE_P(Answers, RenumberRefusal,
    testing::Values(RenumberCase{"Cancel", std::nullopt, {}},
                    RenumberCase{"AnotherKeysNumber", "2", {"Fog key with that index alredy exist!"}},
                    RenumberCase{"ItsOwnNumber", "1", {"Fog key with that index alredy exist!"}},
                    RenumberCase{"OneThousand", "1000", {"Max Key # is 999"}},
                    RenumberCase{"Negative", "-4", {}}),
    caseName<RenumberCase>);

TEST_F(FogKeys, OkStoresTheChoicesAndPlaysTheKeys)
{
    store(0, {10.0f, 100.0f, 1, 0xFF000000});
    store(100, {50.0f, 500.0f, 1, 0xFF0000FF});
    FogDialogState state = openFogDialog(scene());
    state.animateFog = true;
    state.closed = false;
    scene().animTime = 50.0f;
    acceptFogDialog(context, state);
    EXPECT_TRUE(scene().animateFog);
    EXPECT_FALSE(scene().fogClosed);
    ASSERT_TRUE(scene().fogInterpolator);
    EXPECT_TRUE(rootFrame().sceneFogEnable());
    // Set at once for the time standing.
    EXPECT_GT(fogStart(), 10.0f);
    EXPECT_LT(fogStart(), 50.0f);
}

TEST_F(FogKeys, WithFogAnimationOffNothingIsBuilt)
{
    store(0, {10.0f, 100.0f, 0, 0});
    const FogDialogState state = openFogDialog(scene());
    acceptFogDialog(context, state);
    EXPECT_FALSE(scene().fogInterpolator);
    EXPECT_FALSE(rootFrame().sceneFogEnable());
}

TEST_F(FogKeys, BetweenKeysAtZeroAndOneHundredTheFogLiesBetweenThem)
{
    store(0, {10.0f, 100.0f, 1, 0xFF000000});
    store(100, {50.0f, 500.0f, 1, 0xFF0000C8});
    scene().animateFog = true;
    rebuildFogInterpolator(context);
    setAnimationTime(context, 50.0f);
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
    rootFrame().sceneFogParams(start, end, density);
    EXPECT_GT(start, 10.0f);
    EXPECT_LT(start, 50.0f);
    EXPECT_GT(end, 100.0f);
    EXPECT_LT(end, 500.0f);
    EXPECT_FLOAT_EQ(density, 1.0f);
    const std::uint32_t blue = rootFrame().sceneFogColor() & 0xFFu;
    EXPECT_GT(blue, 0u);
    EXPECT_LT(blue, 0xC8u);

    setAnimationTime(context, 100.0f);
    rootFrame().sceneFogParams(start, end, density);
    EXPECT_FLOAT_EQ(start, 50.0f);
    EXPECT_EQ(rootFrame().sceneFogColor(), 0xFF0000C8u);
}

TEST_F(FogKeys, OpenHoldsTheLastKeyAndClosedComesBackToTheFirst)
{
    store(0, {10.0f, 100.0f, 0, 0});
    store(100, {50.0f, 500.0f, 0, 0});
    scene().animateFog = true;
    rebuildFogInterpolator(context);
    setAnimationTime(context, 101.0f);
    EXPECT_FLOAT_EQ(fogStart(), 50.0f);

    scene().fogClosed = true;
    setAnimationTime(context, 101.0f);
    EXPECT_NEAR(fogStart(), 10.0f, 1e-3f);
}

TEST_F(FogKeys, AKeyWithoutDistancesChangesOnlyTheColour)
{
    store(0, {10.0f, 100.0f, 1, 0xFF000000});
    store(10, {0.0f, 0.0f, 1, 0xFF00FF00});
    scene().animateFog = true;
    rebuildFogInterpolator(context);
    setAnimationTime(context, 10.0f);
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
    rootFrame().sceneFogParams(start, end, density);
    EXPECT_FLOAT_EQ(start, 10.0f);
    EXPECT_FLOAT_EQ(end, 100.0f);
    EXPECT_EQ(rootFrame().sceneFogColor(), 0xFF00FF00u);
}

TEST_F(FogKeys, TheFogPlaysOnlyWhileAnimateFogIsOn)
{
    store(0, {10.0f, 100.0f, 0, 0});
    store(10, {50.0f, 500.0f, 0, 0});
    scene().animateFog = true;
    rebuildFogInterpolator(context);
    scene().animateFog = false;
    setAnimationTime(context, 10.0f);
    EXPECT_FLOAT_EQ(fogStart(), 10.0f);
}

} // namespace
} // namespace tessarine::animation
