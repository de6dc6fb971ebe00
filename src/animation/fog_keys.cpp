#include "animation/fog_keys.h"

#include "animation/playback.h"
#include "base/dialog_numbers.h"
#include "base/format.h"
#include "scene/color_chooser.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace tessarine::animation {
namespace {

struct StoredFogKey {
    std::int32_t key;
    storage::FogKey fogKey;
};

storage::BlockContainer& fogKeysOf(scene::Scene& scene)
{
    if (!scene.fogKeys)
        scene.fogKeys = std::make_unique<storage::BlockContainer>();
    return *scene.fogKeys;
}

// The keys the list and the interpolator look at, in key order. A block
// too short to be a key is passed by.
std::vector<StoredFogKey> listedKeys(const storage::BlockContainer& keys)
{
    std::vector<StoredFogKey> listed;
    for (const storage::BlockContainer::Block& block : keys.blocks()) {
        if (block.key >= fogKeyLimit)
            continue;
        if (const auto fogKey = storage::decodeFogKey(block.bytes))
            listed.push_back({block.key, *fogKey});
    }
    std::sort(listed.begin(), listed.end(), [](const StoredFogKey& a, const StoredFogKey& b) { return a.key < b.key; });
    return listed;
}

std::optional<storage::FogKey> selectedFogKey(const scene::Scene& scene, const FogDialogState& state)
{
    if (!state.selectedKey || !scene.fogKeys)
        return std::nullopt;
    const auto bytes = scene.fogKeys->find(*state.selectedKey);
    if (!bytes)
        return std::nullopt;
    return storage::decodeFogKey(*bytes);
}

// Stores the edited key and rewrites its line.
void storeSelected(scene::Scene& scene, FogDialogState& state, const storage::FogKey& fogKey)
{
    const std::int32_t key = *state.selectedKey;
    fogKeysOf(scene).add(key, storage::encodeFogKey(fogKey));
    for (FogKeyLine& line : state.lines) {
        if (line.key == key)
            line.text = fogKeyLineText(key, fogKey);
    }
}

template <typename Edit>
void editSelected(scene::Scene& scene, FogDialogState& state, Edit edit)
{
    std::optional<storage::FogKey> fogKey = selectedFogKey(scene, state);
    if (!fogKey)
        return;
    edit(*fogKey);
    storeSelected(scene, state, *fogKey);
}

// Where the key's block stands in fogKeys, which the renumber prompt offers.
int blockPosition(const storage::BlockContainer& keys, std::int32_t key)
{
    const std::vector<storage::BlockContainer::Block> blocks = keys.blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].key == key)
            return static_cast<int>(i);
    }
    return 0;
}

} // namespace

std::string fogKeyLineText(std::int32_t key, const storage::FogKey& fogKey)
{
    return base::formatMessage("%d Key - from: %d to: %d %s", key, fogKey.begin, fogKey.end,
                               fogKey.colorFlag == 1 ? "& Color" : "");
}

FogDialogState openFogDialog(scene::Scene& scene)
{
    FogDialogState state;
    fillFogKeyList(scene, state);
    return state;
}

void fillFogKeyList(scene::Scene& scene, FogDialogState& state)
{
    state.animateFog = scene.animateFog;
    state.closed = scene.fogClosed;
    state.lines.clear();
    storage::BlockContainer& keys = fogKeysOf(scene);
    for (const StoredFogKey& stored : listedKeys(keys))
        state.lines.push_back({stored.key, fogKeyLineText(stored.key, stored.fogKey)});
    if (state.lines.empty())
        keys.clear();
}

void selectFogKeyLine(const scene::Scene& scene, FogDialogState& state, std::size_t line)
{
    if (line >= state.lines.size())
        return;
    state.selectedKey = state.lines[line].key;
    const std::optional<storage::FogKey> fogKey = selectedFogKey(scene, state);
    if (!fogKey)
        return;
    state.begin = base::formatMessage("%d", fogKey->begin);
    state.end = base::formatMessage("%d", fogKey->end);
    state.colorFlag = fogKey->colorFlag == 1;
    state.color = fogKey->color;
}

void editFogBegin(scene::Scene& scene, FogDialogState& state, const std::string& text)
{
    state.begin = text;
    editSelected(scene, state, [&](storage::FogKey& fogKey) {
        fogKey.begin = static_cast<float>(base::leadingWholeNumber(text));
    });
}

void editFogEnd(scene::Scene& scene, FogDialogState& state, const std::string& text)
{
    state.end = text;
    editSelected(scene, state, [&](storage::FogKey& fogKey) {
        fogKey.end = static_cast<float>(base::leadingWholeNumber(text));
    });
}

void editFogColorFlag(scene::Scene& scene, FogDialogState& state, bool on)
{
    state.colorFlag = on;
    editSelected(scene, state, [on](storage::FogKey& fogKey) { fogKey.colorFlag = on ? 1 : 0; });
}

void chooseFogKeyColor(scene::SceneContext& context, FogDialogState& state)
{
    editSelected(context.scene, state, [&](storage::FogKey& fogKey) {
        scene::chooseColor(context.colorChooser, fogKey.color);
        state.color = fogKey.color;
    });
}

void addFogKey(scene::Scene& scene, FogDialogState& state)
{
    storage::BlockContainer& keys = fogKeysOf(scene);
    std::int64_t next = 0;
    for (const storage::BlockContainer::Block& block : keys.blocks())
        next = std::max<std::int64_t>(next, std::int64_t{block.key} + 1);
    // Only a hand-made file holds the highest number there is.
    if (next > std::numeric_limits<std::int32_t>::max())
        return;
    const auto key = static_cast<std::int32_t>(next);
    const storage::FogKey fogKey{};
    keys.add(key, storage::encodeFogKey(fogKey));
    state.lines.push_back({key, fogKeyLineText(key, fogKey)});
}

void deleteFogKey(scene::Scene& scene, FogDialogState& state)
{
    if (!state.selectedKey)
        return;
    const std::int32_t key = *state.selectedKey;
    fogKeysOf(scene).remove(key);
    std::erase_if(state.lines, [key](const FogKeyLine& line) { return line.key == key; });
    state.selectedKey.reset();
}

void newFogKeys(scene::Scene& scene, FogDialogState& state)
{
    state.lines.clear();
    state.selectedKey.reset();
    fogKeysOf(scene).clear();
}

void renumberFogKey(scene::SceneContext& context, FogDialogState& state)
{
    scene::Scene& scene = context.scene;
    if (!state.selectedKey)
        return;
    const std::int32_t key = *state.selectedKey;
    storage::BlockContainer& keys = fogKeysOf(scene);
    const std::optional<base::ByteView> block = keys.find(key);
    if (!block)
        return;
    const std::optional<std::string> answer = context.ui.enterText(
        base::formatMessage("Move key %d to", key), base::formatMessage("%d", blockPosition(keys, key)));
    if (!answer)
        return;
    const int target = base::leadingWholeNumber(*answer);
    if (target >= fogKeyLimit) {
        context.ui.showMessage("Max Key # is 999");
        return;
    }
    // No key has a negative number; the answer is taken as a change of mind.
    if (target < 0)
        return;
    if (keys.find(target)) {
        context.ui.showMessage("Fog key with that index alredy exist!");
        return;
    }
    const base::Bytes bytes(block->begin(), block->end());
    keys.remove(key);
    keys.add(target, bytes);
    state.selectedKey = target;
    fillFogKeyList(scene, state);
}

void acceptFogDialog(scene::SceneContext& context, const FogDialogState& state)
{
    context.scene.fogClosed = state.closed;
    context.scene.animateFog = state.animateFog;
    rebuildFogInterpolator(context);
}

void rebuildFogInterpolator(scene::SceneContext& context)
{
    scene::Scene& scene = context.scene;
    const engine::FramePtr& root = context.frames.sceneFrame;
    if (!scene.animateFog || !root)
        return;
    root->setSceneFogEnable(true);
    auto interpolator = std::make_shared<engine::FogInterpolator>();
    std::int32_t highest = 0;
    for (const StoredFogKey& stored : listedKeys(fogKeysOf(scene))) {
        const auto index = static_cast<float>(stored.key);
        if (stored.fogKey.colorFlag == 1)
            interpolator->setFogColorKey(index, stored.fogKey.color);
        // Both distances 0 mark a key that only changes the colour.
        if (stored.fogKey.begin != 0.0f || stored.fogKey.end != 0.0f)
            interpolator->setFogParamsKey(index, stored.fogKey.begin, stored.fogKey.end, 1.0f);
        highest = std::max(highest, stored.key);
    }
    // A closed interpolation comes back to the first key one past the last.
    interpolator->setSpanEnd(static_cast<float>(highest + 1));
    scene.fogInterpolator = interpolator;
    interpolator->applyTo(*root, scene.animTime, scene.fogClosed ? fogClosedOptions : fogOpenOptions);
}

} // namespace tessarine::animation
