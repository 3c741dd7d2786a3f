/*
 * Checks transforms, the object tree, lookups, templates, weak references and handles. Where
 * destruction matters, objects are destroyed and the engine is stepped past the end of the frame,
 * or the engine itself goes out of scope, and the old references are then read again. A handle
 * resolves when its engine, slot index and slot generation match, and the last two tests isolate
 * the engine and the generation in turn.
 */
#include "Recorder.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using eng::Engine;
using eng::Object;

namespace {
// Compares component by component with a tolerance, since rotations leave small float errors.
bool near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
}  // namespace

TEST(Transform, ParentingKeepsWorldPoseOrLocalValues) {
    Engine e;
    Object* parent = e.createObject("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    Object* a = e.createObject("a");
    a->transform().setPosition({10, 0, 5});
    // Keeping the world pose means the local one is worked out anew: the offset from the parent is
    // (0, 0, 5), and under a 90° turn about Y the local X axis points along -Z, which gives a
    // local x of -5.
    a->setParent(parent, true);
    EXPECT_TRUE(near(a->transform().position(), {10, 0, 5}));
    EXPECT_TRUE(near(a->transform().localPosition(), {-5, 0, 0}));

    Object* b = e.createObject("b");
    b->transform().setLocalPosition({0, 0, 1});
    b->setParent(parent, false);
    EXPECT_TRUE(near(b->transform().position(), {11, 0, 0}));  // +Z turned 90° about Y is +X
    EXPECT_TRUE(near(b->transform().forward(), {1, 0, 0}));
}

TEST(Transform, LookAtRotateAndRotateAround) {
    Engine e;
    auto& t = e.createObject("a")->transform();
    t.lookAt({0, 0, -5});
    EXPECT_TRUE(near(t.forward(), {0, 0, -1}));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    // The identity, w first: it clears the turn left by lookAt, so the next checks start from
    // facing +Z.
    t.setRotation({1, 0, 0, 0});
    t.rotate(glm::vec3(0, 90, 0));
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(t.right(), {0, 0, -1}));
    t.setPosition({2, 0, 0});
    // Half a turn about the vertical axis through the origin carries the position from 2 to -2 and
    // turns the object along with it.
    t.rotateAround({0, 0, 0}, {0, 1, 0}, 180);
    EXPECT_TRUE(near(t.position(), {-2, 0, 0}));
    EXPECT_TRUE(near(t.forward(), {-1, 0, 0}));
    t.setLocalEulerAngles({10, 20, 30});
    EXPECT_TRUE(near(t.localEulerAngles(), {10, 20, 30}));
}

TEST(Objects, ChildrenByIndexAndNameAndPath) {
    eng::Log::setQuiet(true);
    Engine e;
    Object* root = e.createObject("root");
    Object* a = e.createObject("a", root);
    Object* b = e.createObject("b", root);
    Object* deep = e.createObject("deep", b);
    EXPECT_EQ(root->child(1), b);
    EXPECT_EQ(root->child(2), nullptr);
    EXPECT_EQ(root->findPath("b/deep"), deep);
    EXPECT_EQ(root->findPath("b/none"), nullptr);
    b->setSiblingIndex(0);
    EXPECT_EQ(root->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 1);
    EXPECT_EQ(deep->instanceId() > b->instanceId(), true);
}

TEST(Objects, FindSeesOnlyActiveObjectsAndComponentsByClass) {
    Engine e;
    Journal j;
    Object* hidden = e.createObject("target");
    hidden->addComponent<Recorder>(j, "hidden");
    // hidden was created first, so a search that did not skip inactive objects could find it
    // instead of target.
    hidden->setActive(false);
    Object* shown = e.createObject("holder");
    Object* target = e.createObject("target", shown);
    target->addComponent<Recorder>(j, "shown");
    EXPECT_EQ(e.find("target"), target);
    EXPECT_EQ(e.findObjectOfType<Recorder>()->tag, "shown");
    EXPECT_EQ(shown->getComponentInChildren<Recorder>()->tag, "shown");
    EXPECT_EQ(e.findObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(hidden->getComponentsInChildren<Recorder>(true).size(), 1u);
}

TEST(Objects, TemplatesInstantiateAtAPoseWithCallbacksAfterTheWholeTemplate) {
    eng::Log::setQuiet(true);
    Engine e;
    Journal j;
    e.registerTemplate("car", [&](Engine& en) {
        Object* car = en.createObject("car");
        car->addComponent<Recorder>(j, "car");
        en.createObject("wheel", car);
        // Written after the Recorder is attached, so its place ahead of car:created shows that
        // callbacks wait until the template function has finished.
        j.add("built");
        return car;
    });
    Object* car = e.instantiate("car", {1, 2, 3});
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(near(car->transform().position(), {1, 2, 3}));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"built", "car:created", "car:enabled"}));
    EXPECT_EQ(e.instantiate("boat"), nullptr);
}

TEST(Objects, WeakComponentReferencesReadAbsentAfterDestroy) {
    Engine e;
    Journal j;
    Object* o = e.createObject("a");
    auto* r = o->addComponent<Recorder>(j, "a");
    eng::Ref<Recorder> ref(r);
    // A reference to the base class made from one to the derived class follows the same component,
    // so both go empty together.
    eng::Ref<eng::Behaviour> base(ref);
    e.destroy(r);
    EXPECT_TRUE(ref);
    e.step(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_NE(eng::Ref<Object>(o).get(), nullptr);
}

TEST(Objects, LayerOutsideRangeIsRefused) {
    eng::Log::setQuiet(true);
    Engine e;
    Object* o = e.createObject("a");
    o->setLayer(5);
    // The refused value is neither clamped nor wrapped: the layer set before stays.
    o->setLayer(32);
    EXPECT_EQ(o->layer(), 5);
}

// Handles carry their engine's serial and the slot generation: a handle never reads as another
// object, whether its engine is gone or its slot holds someone new.
TEST(Handles, AHandleFromADestroyedEngineReadsAsAbsentInANewEngine) {
    Journal j;
    eng::Ref<Object> oldObject;
    eng::Ref<Recorder> oldComponent;
    {
        Engine first;
        Object* o = first.createObject("old");
        oldObject = o;
        oldComponent = o->addComponent<Recorder>(j, "old");
    }
    Engine second;
    Object* o = second.createObject("new");
    auto* r = o->addComponent<Recorder>(j, "new");
    // These checks make sure the old and new object handles share slot and generation; otherwise
    // the test could pass without the engine's serial being needed.
    ASSERT_EQ(o->handle().index, oldObject.handle().index);  // the same slot 0, the same generation
    ASSERT_EQ(o->handle().generation, oldObject.handle().generation);
    ASSERT_EQ(r->handle().index, oldComponent.handle().index);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldComponent);
    EXPECT_EQ(second.object(oldObject.handle()), nullptr);
    EXPECT_EQ(second.component(oldComponent.handle()), nullptr);
    EXPECT_EQ(eng::Ref<Object>(o).get(), o);
    EXPECT_EQ(eng::Ref<Recorder>(r).get(), r);
}

TEST(Handles, AHandleToADestroyedObjectWhoseSlotWasReusedReadsAsAbsent) {
    Engine e;
    Journal j;
    Object* first = e.createObject("first");
    eng::Ref<Object> oldObject(first);
    eng::Ref<Recorder> oldComponent(first->addComponent<Recorder>(j, "first"));
    e.destroy(first);
    e.step(1.0 / 60);
    Object* second = e.createObject("second");
    auto* r = second->addComponent<Recorder>(j, "second");
    // Here the engine is the same and so is the slot, so the generation alone tells old from new.
    ASSERT_EQ(second->handle().index, oldObject.handle().index);
    ASSERT_EQ(r->handle().index, oldComponent.handle().index);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldComponent);
    EXPECT_FALSE(oldObject == eng::Ref<Object>(second));
    EXPECT_EQ(eng::Ref<Object>(second).get(), second);
}
