#include "content/characters/PregnancyBelly.h"

#include "content/PartKit.h"
#include "content/characters/MotherModel.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"

#include <algorithm>

namespace {
constexpr const char* kAfterDelivery = "AfterDelivery";
// In the mother's own frame: low on the front of the torso, round and a little deeper than wide.
constexpr glm::vec3 kBellyAt{0, 1.0f, 0.085f}, kBellySize{0.3f, 0.27f, 0.27f};

// The colour of a shirt's first body piece (white when nothing draws it).
glm::vec4 shirtColour(eng::Engine& engine, eng::Object& body) {
    eng::RenderSystem* renderer = engine.system<eng::RenderSystem>();
    for (int i = 0; renderer && i < body.childCount(); ++i)
        if (auto* r = body.child(i)->getComponent<eng::MeshRenderer>())
            if (const eng::render::Material* m = renderer->resources().material(r->sharedMaterial())) return m->color;
    return glm::vec4(1);
}
}  // namespace

float PregnancyBelly::fullness() const {
    return 1.0f - std::clamp((shapes ? shapes->weight(kAfterDelivery) : 0.0f) / 100.0f, 0.0f, 1.0f);
}

void PregnancyBelly::apply() {
    if (object().childCount() == 0) return;
    eng::Object* piece = object().child(0);
    const float f = fullness();
    piece->setActive(f > 0);
    if (f > 0) piece->transform().setLocalScale(fullScale * f);
}

void addPregnancyBellies(eng::Engine& engine, const MotherModel& mother, eng::BlendShapes* shapes) {
    if (!mother.Shirts || !mother.figure.body) return;
    PartKit kit(engine);
    // A shirt's body group follows her "Body" joint with its pieces placed relative to it.
    const glm::vec3 pivot = mother.figure.body->transform().localPosition();
    for (int i = 0; i < mother.Shirts->childCount(); ++i) {
        eng::Object* shirt = mother.Shirts->child(i);
        eng::Object* body = nullptr;
        for (int k = 0; k < shirt->childCount() && !body; ++k)
            if (shirt->child(k)->name() == "Body") body = shirt->child(k);
        if (!body) continue;
        eng::Object* holder = engine.createObject("Belly", body);
        holder->transform().setLocalPosition(kBellyAt - pivot);
        kit.primitive(holder, "BellyPiece", eng::render::PrimitiveType::Sphere, shirtColour(engine, *body), {},
                      kBellySize);
        auto* belly = holder->addComponent<PregnancyBelly>();
        belly->shapes = shapes;
        belly->fullScale = holder->child(0)->transform().localScale();
    }
}
