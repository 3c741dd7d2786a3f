/*
 * Small helpers that scene builders share: a default camera with a sun, the back key object, and
 * the binding of hold buttons. They create objects in the scene being built and keep no state of
 * their own.
 */
#include "content/SceneBasics.h"

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/ui/HoldButton.h"

// The values are starting points; a scene can change the camera through the returned pointer.
eng::Camera* addCameraAndLight(eng::Engine& engine) {
    eng::Object* cameraObject = engine.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 1.6f, -8});
    auto* camera = cameraObject->addComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClear::SolidColor;
    camera->backgroundColor = {0.62f, 0.80f, 0.93f, 1};
    camera->fieldOfView = 50;
    camera->farClipPlane = 200;

    eng::Object* sun = engine.createObject("Directional Light");
    sun->transform().setLocalEulerAngles({50, -30, 0});  // high and from the front left
    auto* light = sun->addComponent<eng::Light>();
    light->color = {1.0f, 0.96f, 0.88f};
    light->intensity = 1.0f;
    light->ambient = {0.52f, 0.56f, 0.62f};
    light->ambientGround = {0.36f, 0.33f, 0.30f};
    return camera;
}

void addBackKey(eng::Engine& engine, std::vector<BackKey::Step> steps) {
    engine.createObject("BackKey")->addComponent<BackKey>()->steps = std::move(steps);
}

void bindHold(eng::HoldButton* b, eng::Behaviour* target, const std::string& operation, eng::OpArg press,
              eng::OpArg release) {
    if (!b || !target) return;
    // Press and release call the same operation and differ only in the argument, so the target
    // tells them apart by that.
    b->bindPress(target, operation, std::move(press));
    b->bindRelease(target, operation, std::move(release));
}

void bindHold(eng::Object* o, eng::Behaviour* target, const std::string& operation, eng::OpArg press,
              eng::OpArg release) {
    // Tested before the button is added, so a missing target does not leave an unbound HoldButton
    // on the object.
    if (!o || !target) return;
    bindHold(o->addComponent<eng::HoldButton>(), target, operation, std::move(press), std::move(release));
}
