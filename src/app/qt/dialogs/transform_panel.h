#pragma once
// The transformation panel of "Add Transformation", a window beside the
// main one: moves, turns and scales the selected frame by the numbers
// typed, and follows its position in "Move To" on a 10 ms timer that runs
// from the first opening on.

#include "animation/object_editing.h"
#include "scene/scene_context.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QLineEdit;

namespace tessarine::app {

class TransformPanel final : public QDialog {
public:
    TransformPanel(QWidget* owner, scene::SceneContext& context);

    // "Add Transformation": open when closed, closed when open.
    void toggle();
    bool isOpen() const { return m_state.open; }
    // The show hides the panel and brings it back where it was open.
    void setShownWithBars(bool shown);
    // Escape and the window's own close button close it as "X" does.
    void reject() override;

private:
    void readFields();
    void showFields();
    void followSelection();

    scene::SceneContext& m_context;
    animation::TransformPanelState m_state;
    std::array<QLineEdit*, 3> m_addMove{};
    std::array<QLineEdit*, 3> m_moveTo{};
    std::array<QLineEdit*, 3> m_addRotation{};
    QLineEdit* m_scale = nullptr;
    QTimer m_timer;
};

} // namespace tessarine::app
