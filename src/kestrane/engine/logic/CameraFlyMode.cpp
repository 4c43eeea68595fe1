#include <kestrane/engine/logic/CameraFlyMode.h>

#include <kestrane/engine/logic/CameraInputHandler.h>

#include <boost/make_shared.hpp>

#include <array>

namespace kestrane::engine::logic {

namespace {

constexpr float millisecondsPerStep = 10;
constexpr float fastPace = 2;
constexpr float zoomPerWheelStep = -2;

struct KeyBinding {
    char key;
    std::array<float, 3> direction;
    const char* name;
    const char* fastName;
};

using KeyBindings = std::array<KeyBinding, 6>;

constexpr KeyBindings movingKeys{{
    {'W', {0, 0, -1}, "Move Camera Forward", "Move Camera Forward Fast"},
    {'S', {0, 0, 1}, "Move Camera Backwards", "Move Camera Back Fast"},
    {'D', {1, 0, 0}, "Move Sideways right", "Move Sideways right Fast"},
    {'A', {-1, 0, 0}, "Move Sideways Left", "Move Sideways Left Fast"},
    {'E', {0, 1, 0}, "Move Up", "Move Up Fast"},
    {'Q', {0, -1, 0}, "Move Down", "Move Down Fast"},
}};

constexpr KeyBindings turningKeys{{
    {'I', {1, 0, 0}, "Rotate Camera +X", "Rotate Camera +X Fast"},
    {'K', {-1, 0, 0}, "Rotate Camera -X", "Rotate Camera -X Fast"},
    {'L', {0, 1, 0}, "Rotate Camera +Y", "Rotate Camera +Y Fast"},
    {'J', {0, -1, 0}, "Rotate Camera -Y", "Rotate Camera -Y Fast"},
    {'U', {0, 0, 1}, "Rotate Camera +Z", "Rotate Camera +Z Fast"},
    {'O', {0, 0, -1}, "Rotate Camera -Z", "Rotate Camera -Z Fast"},
}};

/// Registers each key alone, and then each with Shift. `hold` is given the changes of direction.
template <typename Hold>
void addKeys(CameraInputHandler& handler, const KeyBindings& bindings, Hold hold) {
    for (const bool fast : {false, true}) {
        for (const KeyBinding& binding : bindings) {
            const Eigen::Vector3f direction =
                Eigen::Vector3f(binding.direction.data()) * (fast ? fastPace : 1);
            const auto action = boost::make_shared<input::KeyboardInputAction>();
            action->name = fast ? binding.fastName : binding.name;
            action->key = input::keyboard::Keys(binding.key);
            action->modifiers = fast ? input::keyboard::Shift : input::keyboard::NoModifier;
            action->activate = [=] { return hold(direction); };
            action->deactivate = [=] { return hold(-direction); };
            handler.addKeyboardInputAction(action);
        }
    }
}

/// The angles that do in a scene with this up axis what `angles` do in one with Y up.
Eigen::Vector3f forUpAxis(scene::UpAxis upAxis, const Eigen::Vector3f& angles) {
    if (upAxis == scene::UpAxis::X)
        return {-angles.y(), angles.x(), angles.z()};
    if (upAxis == scene::UpAxis::Z)
        return {angles.x(), -angles.z(), -angles.y()};
    return angles;
}

} // namespace

void CameraFlyMode::attach(boost::shared_ptr<CameraInputHandler> handler) {
    CameraModeBase::attach(handler);
    // The keys that were held when the mode was replaced never reported their release.
    heldKeys_.set({});
    if (handler)
        addKeyActions(*handler);
    addNavigationActions([this](auto, auto, auto wheel) { return helperMouseZoomWheel(wheel); });
}

void CameraFlyMode::addKeyActions(CameraInputHandler& handler) {
    addKeys(handler, movingKeys,
            [this](Eigen::Vector3f change) { return helperTranslate(change); });
    addKeys(handler, turningKeys, [this](Eigen::Vector3f change) { return helperRotate(change); });
}

bool CameraFlyMode::helperTranslate(Eigen::Vector3f direction) {
    heldKeys_.with([&](HeldKeys& keys) { keys.translation += direction; });
    return true;
}

bool CameraFlyMode::helperRotate(Eigen::Vector3f direction) {
    heldKeys_.with([&](HeldKeys& keys) { keys.rotation += direction; });
    return true;
}

bool CameraFlyMode::helperMouseZoomWheel(input::WheelAmounts wheel) {
    return addWheelZoom(wheel, zoomPerWheelStep);
}

bool CameraFlyMode::update(boost::posix_time::time_duration elapsed) {
    const Settings settings = readSettings();
    const HeldKeys keys = heldKeys_.get();
    const MouseMotion mouse = takeMouseMotion();
    const float steps = static_cast<float>(elapsed.total_milliseconds()) / millisecondsPerStep;

    bool changed = false;
    const auto move = [&](const Eigen::Vector3f& step) {
        translate(step.x(), step.y(), step.z(), settings.translationSpeed);
        changed = true;
    };
    const auto turn = [&](const Eigen::Vector3f& withYUp) {
        const Eigen::Vector3f angles = forUpAxis(settings.upAxis, withYUp);
        rotate(angles.x(), angles.y(), angles.z(), settings.rotationSpeed);
        changed = true;
    };

    if (!keys.translation.isZero(0))
        move(keys.translation * steps);
    if (!keys.rotation.isZero(0))
        turn(keys.rotation * steps);
    if (!mouse.rotation.isZero(0))
        turn({mouse.rotation.x(), mouse.rotation.y(), 0});
    return applyPanAndZoom(mouse.pan, mouse.zoom, settings.translationSpeed) || changed;
}

void CameraFlyMode::rotate(float x, float y, float z, float speed) {
    turnCamera(Eigen::Vector3f(x, y, z) * speed);
}

void CameraFlyMode::translate(float x, float y, float z, float speed) {
    const auto node = getCameraNode();
    const auto camera = getCamera();
    if (node && camera)
        moveCamera(*node, *camera, Eigen::Vector3f(x, y, z) * speed);
}

} // namespace kestrane::engine::logic
