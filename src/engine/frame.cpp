#include "engine/frame.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace tessarine::engine {
namespace {

// Below this a cross product counts as zero: the two vectors are parallel.
constexpr float parallelTolerance = 1e-6f;

Vector3 transformDirection(const Matrix4& m, const Vector3& v) { return glm::mat3(m) * v; }

Vector3 transformPosition(const Matrix4& m, const Vector3& p) { return Vector3(m * Vector4(p, 1.0f)); }

float columnLength(const Matrix4& m, int column)
{
    const float length = modulus(Vector3(m[column]));
    return length == 0.0f ? 1.0f : length;
}

template <typename Entry>
bool markOrErase(std::vector<Entry>& entries, CallbackHandle handle, bool erase)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
        [handle](const Entry& entry) { return entry.handle == handle && !entry.removed; });
    if (it == entries.end())
        return false;
    if (erase)
        entries.erase(it);
    else
        it->removed = true;
    return true;
}

// Visuals and lights are held once each, however often they are added.
template <typename Item>
EngineResult addOnce(std::vector<std::shared_ptr<Item>>& held, const std::shared_ptr<Item>& item)
{
    if (!item)
        return errorBadObject;
    if (std::find(held.begin(), held.end(), item) == held.end())
        held.push_back(item);
    return ok;
}

template <typename Item>
EngineResult removeHeld(std::vector<std::shared_ptr<Item>>& held, const Item& item)
{
    const auto it = std::find_if(held.begin(), held.end(),
        [&item](const std::shared_ptr<Item>& entry) { return entry.get() == &item; });
    if (it == held.end())
        return errorNotFound;
    held.erase(it);
    return ok;
}

} // namespace

FramePtr Frame::create() { return std::make_shared<Frame>(Token{}); }

FramePtr Frame::create(Frame& parent)
{
    FramePtr frame = create();
    parent.addChild(frame);
    return frame;
}

Frame::Frame(Token) {}

Frame::~Frame()
{
    // The callbacks may remove themselves or each other (marked, not erased,
    // so the walk stays valid) but may not add: a frame being destroyed takes
    // no new destroy callbacks.
    m_destroying = true;
    for (std::size_t i = 0; i < m_destroyCallbacks.size(); ++i) {
        auto& entry = m_destroyCallbacks[i];
        if (!entry.removed)
            entry.function(*this);
    }
    for (const FramePtr& child : m_children)
        child->m_parent = nullptr;
}

// --- tree ---------------------------------------------------------------

EngineResult Frame::addChild(const FramePtr& child)
{
    if (!child)
        return errorBadObject;
    if (child.get() == this || child->isAncestorOf(*this))
        return errorBadValue;
    if (child->m_parent == this)
        return ok;
    const FramePtr keep = child; // the old parent may hold the only reference
    keep->detachFromParent();
    keep->m_parent = this;
    m_children.push_back(keep);
    return ok;
}

EngineResult Frame::deleteChild(Frame& child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
        [&child](const FramePtr& candidate) { return candidate.get() == &child; });
    if (it == m_children.end())
        return errorFrameNotFound;
    const FramePtr keep = *it; // released last, after the tree is consistent
    m_children.erase(it);
    keep->m_parent = nullptr;
    return ok;
}

void Frame::detachFromParent()
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
        [this](const FramePtr& candidate) { return candidate.get() == this; });
    if (it != siblings.end())
        siblings.erase(it);
    m_parent = nullptr;
}

Frame& Frame::scene()
{
    Frame* frame = this;
    while (frame->m_parent)
        frame = frame->m_parent;
    return *frame;
}

const Frame& Frame::scene() const
{
    const Frame* frame = this;
    while (frame->m_parent)
        frame = frame->m_parent;
    return *frame;
}

bool Frame::isAncestorOf(const Frame& frame) const
{
    for (const Frame* above = frame.m_parent; above; above = above->m_parent) {
        if (above == this)
            return true;
    }
    return false;
}

// --- visuals and lights -------------------------------------------------

EngineResult Frame::addVisual(const std::shared_ptr<Visual>& visual)
{
    return addOnce(m_visuals, visual);
}

EngineResult Frame::deleteVisual(const Visual& visual)
{
    return removeHeld(m_visuals, visual);
}

EngineResult Frame::addLight(const std::shared_ptr<Light>& light)
{
    return addOnce(m_lights, light);
}

EngineResult Frame::deleteLight(const Light& light)
{
    return removeHeld(m_lights, light);
}

// --- transforms ---------------------------------------------------------

Matrix4 Frame::parentWorldTransform() const
{
    return m_parent ? m_parent->worldTransform() : Matrix4{1.0f};
}

Matrix4 Frame::worldTransform() const
{
    Matrix4 world = m_transform;
    for (const Frame* above = m_parent; above; above = above->m_parent)
        world = above->m_transform * world;
    return world;
}

// Maps coordinates of `reference` to coordinates of this frame's parent. The
// common references are answered without an inverse, which keeps reads of a
// value just set exact.
Matrix4 Frame::referenceToParent(const Frame* reference) const
{
    if (reference == m_parent)
        return Matrix4{1.0f};
    if (reference == this)
        return m_transform;
    const Matrix4 fromReference = reference ? reference->worldTransform() : Matrix4{1.0f};
    if (!m_parent)
        return fromReference;
    return glm::inverse(parentWorldTransform()) * fromReference;
}

// Maps coordinates of this frame's parent to coordinates of `reference`.
Matrix4 Frame::parentToReference(const Frame* reference) const
{
    if (reference == m_parent)
        return Matrix4{1.0f};
    if (reference == this)
        return glm::inverse(m_transform);
    const Matrix4 parentWorld = parentWorldTransform();
    if (!reference)
        return parentWorld;
    return glm::inverse(reference->worldTransform()) * parentWorld;
}

Matrix4 Frame::transformTo(const Frame* reference) const
{
    if (reference == this)
        return Matrix4{1.0f};
    return parentToReference(reference) * m_transform;
}

Vector3 Frame::transformPoint(const Vector3& local) const
{
    return transformPosition(worldTransform(), local);
}

Vector3 Frame::inverseTransformPoint(const Vector3& world) const
{
    return transformPosition(glm::inverse(worldTransform()), world);
}

EngineResult Frame::addTransform(Combine combine, const Matrix4& matrix)
{
    switch (combine) {
    case Combine::replace:
        m_transform = matrix;
        break;
    case Combine::before:
        m_transform = m_transform * matrix;
        break;
    case Combine::after:
        m_transform = matrix * m_transform;
        break;
    }
    return ok;
}

EngineResult Frame::addRotation(Combine combine, const Vector3& axis, float angle)
{
    if (isZero(axis))
        return errorBadValue;
    return addTransform(combine, rotationMatrix(axis, angle));
}

EngineResult Frame::addTranslation(Combine combine, const Vector3& offset)
{
    Matrix4 translation{1.0f};
    translation[3] = Vector4(offset, 1.0f);
    return addTransform(combine, translation);
}

EngineResult Frame::addScale(Combine combine, const Vector3& factors)
{
    Matrix4 scale{1.0f};
    scale[0][0] = factors.x;
    scale[1][1] = factors.y;
    scale[2][2] = factors.z;
    return addTransform(combine, scale);
}

// --- pose ---------------------------------------------------------------

EngineResult Frame::setPosition(const Frame* reference, const Vector3& point)
{
    m_transform[3] = Vector4(transformPosition(referenceToParent(reference), point), 1.0f);
    return ok;
}

EngineResult Frame::setPosition(const Frame* reference, float x, float y, float z)
{
    return setPosition(reference, Vector3{x, y, z});
}

Vector3 Frame::position(const Frame* reference) const
{
    if (reference == this)
        return Vector3{0.0f};
    return transformPosition(parentToReference(reference), Vector3(m_transform[3]));
}

EngineResult Frame::setOrientation(const Frame* reference, const Vector3& direction, const Vector3& up)
{
    const Matrix4 toParent = referenceToParent(reference);
    const Vector3 z = normalize(transformDirection(toParent, direction));
    const Vector3 upInParent = normalize(transformDirection(toParent, up));
    const Vector3 side = crossProduct(upInParent, z);
    if (isZero(z) || modulus(side) < parallelTolerance)
        return errorBadValue;
    const Vector3 x = normalize(side);
    const Vector3 y = crossProduct(z, x);
    const float scaleX = columnLength(m_transform, 0);
    const float scaleY = columnLength(m_transform, 1);
    const float scaleZ = columnLength(m_transform, 2);
    m_transform[0] = Vector4(x * scaleX, 0.0f);
    m_transform[1] = Vector4(y * scaleY, 0.0f);
    m_transform[2] = Vector4(z * scaleZ, 0.0f);
    return ok;
}

void Frame::orientation(const Frame* reference, Vector3& direction, Vector3& up) const
{
    const Matrix4 toReference = transformTo(reference);
    direction = normalize(Vector3(toReference[2]));
    up = normalize(Vector3(toReference[1]));
}

EngineResult Frame::lookAt(const Frame& target, const Frame* reference, LookAtConstraint constraint)
{
    const Vector3 direction = target.position(reference) - position(reference);
    if (isZero(direction))
        return errorBadValue;
    const Vector3 z = normalize(direction);
    Vector3 side;
    switch (constraint) {
    case LookAtConstraint::z:
        // No roll: the x axis stays perpendicular to the reference's up.
        side = crossProduct(Vector3{0.0f, 1.0f, 0.0f}, z);
        if (modulus(side) < parallelTolerance) {
            // Straight up or down: keep the x axis the frame has, made
            // perpendicular to the new direction.
            const Vector3 currentX = Vector3(transformTo(reference)[0]);
            side = currentX - z * dotProduct(currentX, z);
            if (modulus(side) < parallelTolerance)
                side = crossProduct(Vector3{0.0f, 0.0f, 1.0f}, z);
        }
        break;
    }
    const Vector3 up = crossProduct(z, normalize(side));
    return setOrientation(reference, z, up);
}

// --- motion -------------------------------------------------------------

EngineResult Frame::setRotation(const Frame* reference, const Vector3& axis, float anglePerUnit)
{
    m_motion.axis = transformDirection(referenceToParent(reference), axis);
    m_motion.angle = anglePerUnit;
    return ok;
}

Rotation Frame::rotation(const Frame* reference) const
{
    return Rotation{transformDirection(parentToReference(reference), m_motion.axis), m_motion.angle};
}

EngineResult Frame::setVelocity(const Frame* reference, const Vector3& velocity, bool withRotation)
{
    m_motion.velocity = transformDirection(referenceToParent(reference), velocity);
    m_motion.velocityWithRotation = withRotation;
    return ok;
}

Vector3 Frame::velocity(const Frame* reference) const
{
    return transformDirection(parentToReference(reference), m_motion.velocity);
}

void Frame::applyMotion(float delta)
{
    if (m_motion.angle != 0.0f && !isZero(m_motion.axis)) {
        // Turn about the frame's own origin: the position stays.
        const float step = m_motion.angle * delta;
        const Vector4 origin = m_transform[3];
        m_transform[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        m_transform = rotationMatrix(m_motion.axis, step) * m_transform;
        m_transform[3] = origin;
        if (m_motion.velocityWithRotation)
            m_motion.velocity = rotateVector(m_motion.velocity, m_motion.axis, step);
    }
    if (!isZero(m_motion.velocity))
        m_transform[3] += Vector4(m_motion.velocity * delta, 0.0f);
}

// --- move and callbacks -------------------------------------------------

void Frame::collectSubtree(std::vector<FramePtr>& frames)
{
    // Breadth first: frames higher in the tree come first, which is the order
    // the callbacks run in.
    frames.clear();
    frames.push_back(shared_from_this());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const FramePtr& child : frames[i]->m_children)
            frames.push_back(child);
    }
}

EngineResult Frame::move(float delta)
{
    if (m_moving)
        return errorUnableToExecute;
    m_moving = true;
    const FramePtr self = shared_from_this(); // a callback may drop the last owner

    collectSubtree(m_moveScratch);
    for (const FramePtr& frame : m_moveScratch)
        ++frame->m_moveDepth;
    for (const FramePtr& frame : m_moveScratch)
        frame->applyMotion(delta);
    for (const FramePtr& frame : m_moveScratch) {
        // A frame a callback took out of the tree misses the rest of this move.
        if (frame.get() == this || isAncestorOf(*frame))
            frame->runMoveCallbacks(delta);
    }
    for (const FramePtr& frame : m_moveScratch) {
        if (--frame->m_moveDepth == 0)
            frame->settleMoveCallbacks();
    }
    // Let go one at a time: a frame dying here runs its destroy callbacks,
    // which must not find the scratch half cleared.
    for (FramePtr& frame : m_moveScratch)
        frame.reset();
    m_moveScratch.clear();
    m_moving = false;
    return ok;
}

void Frame::runMoveCallbacks(float delta)
{
    // By index and over the count at the start: entries are only marked
    // while a move runs, never erased or added, so the walk stays valid.
    const std::size_t count = m_moveCallbacks.size();
    ++m_callbackDepth;
    for (std::size_t i = 0; i < count; ++i) {
        auto& entry = m_moveCallbacks[i];
        if (!entry.removed)
            entry.function(*this, delta);
    }
    --m_callbackDepth;
}

void Frame::settleMoveCallbacks()
{
    std::erase_if(m_moveCallbacks, [](const auto& entry) { return entry.removed; });
    for (auto& entry : m_addedDuringMove)
        m_moveCallbacks.push_back(std::move(entry));
    m_addedDuringMove.clear();
}

CallbackHandle Frame::addMoveCallback(MoveCallback callback)
{
    if (!callback)
        return 0;
    const CallbackHandle handle = ++m_lastHandle;
    auto& list = (m_moveDepth > 0 || m_callbackDepth > 0) ? m_addedDuringMove : m_moveCallbacks;
    list.push_back({handle, false, std::move(callback)});
    return handle;
}

EngineResult Frame::removeMoveCallback(CallbackHandle handle)
{
    const bool busy = m_moveDepth > 0 || m_callbackDepth > 0;
    if (markOrErase(m_moveCallbacks, handle, !busy))
        return ok;
    if (markOrErase(m_addedDuringMove, handle, true))
        return ok;
    return errorNotFound;
}

CallbackHandle Frame::addDestroyCallback(DestroyCallback callback)
{
    if (!callback || m_destroying)
        return 0;
    const CallbackHandle handle = ++m_lastHandle;
    m_destroyCallbacks.push_back({handle, false, std::move(callback)});
    return handle;
}

EngineResult Frame::removeDestroyCallback(CallbackHandle handle)
{
    return markOrErase(m_destroyCallbacks, handle, !m_destroying) ? ok : errorNotFound;
}

// --- scene settings -----------------------------------------------------

EngineResult Frame::setSceneFogMode(FogMode mode)
{
    m_scene.fogMode = mode;
    return ok;
}

EngineResult Frame::setSceneFogParams(float start, float end, float density)
{
    if (density < 0.0f)
        return errorBadValue;
    m_scene.fogStart = start;
    m_scene.fogEnd = end;
    m_scene.fogDensity = density;
    return ok;
}

void Frame::sceneFogParams(float& start, float& end, float& density) const
{
    start = m_scene.fogStart;
    end = m_scene.fogEnd;
    density = m_scene.fogDensity;
}

} // namespace tessarine::engine
