#include "content/Assets.h"
#include "content/PartKit.h"
#include "content/characters/Figure.h"
#include "content/characters/MotherModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Pose.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/data/DataReader.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class FigureTest : public testing::Test {
protected:
    void SetUp() override { eng::Log::setQuiet(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
    }
    // The world point of a part's unit shape: its centre is (0,0,0), its bottom (0,-0.5,0).
    static glm::vec3 at(const eng::Object* o, glm::vec3 unit = {}) { return o->transform().transformPoint(unit); }
    static eng::Object* part(eng::Object* o, const std::string& name) {
        if (o->name() == name) return o;
        for (int i = 0; i < o->childCount(); ++i)
            if (eng::Object* found = part(o->child(i), name)) return found;
        return nullptr;
    }

    testsupport::TestEngine engine;
};

// The blink: every few seconds the eyes close for a short moment, in intervals that vary.
TEST_F(FigureTest, TheEyesCloseBrieflyEveryFewSecondsAtVaryingIntervals) {
    PartKit kit(engine);
    eng::Object* root = engine.createObject("Person");
    buildFigure(engine, kit, *root, FigureLook{});
    auto* face = root->getComponent<Face>();
    ASSERT_TRUE(face && face->eyeL && face->eyeR);
    const float open = face->eyeL->transform().localScale().y;

    std::vector<int> closings, lengths;  // frame of each closing, frames each blink lasted
    bool wasClosed = false;
    for (int f = 0; f < 60 * 30; ++f) {
        frames(1);
        bool closed = face->eyesClosed();
        EXPECT_EQ(face->eyeL->transform().localScale().y < 0.5f * open, closed) << "frame " << f;
        EXPECT_EQ(face->eyeR->transform().localScale().y, face->eyeL->transform().localScale().y);
        if (closed && !wasClosed) closings.push_back(f), lengths.push_back(0);
        if (closed) ++lengths.back();
        wasClosed = closed;
    }
    ASSERT_GE(closings.size(), 6u) << "thirty seconds hold several blinks";
    for (int n : lengths) EXPECT_NEAR(n, Face::closedSeconds * 60, 1.0);
    std::vector<float> gaps;
    for (size_t i = 1; i < closings.size(); ++i) gaps.push_back((closings[i] - closings[i - 1]) / 60.0f);
    for (float g : gaps) {
        EXPECT_GE(g, 0.65f * face->blinkEvery);
        EXPECT_LE(g, 1.35f * face->blinkEvery + Face::closedSeconds);
    }
    EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()))
        << "a blink on a fixed beat looks mechanical";
}

// The mouth moves only while the figure's Animator says it is talking, and rests shut at once after.
TEST_F(FigureTest, TheMouthMovesOnlyWhileTheFigureTalks) {
    PartKit kit(engine);
    eng::Object* root = engine.createObject("Person");
    buildFigure(engine, kit, *root, FigureLook{});
    auto* anim = root->addComponent<eng::Animator>();
    auto* face = root->getComponent<Face>();
    ASSERT_TRUE(face->mouth);
    frames(1);
    const float shut = face->mouth->transform().localScale().y;
    auto heights = [&](int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) frames(1), out.push_back(face->mouth->transform().localScale().y);
        return out;
    };
    for (float h : heights(120)) EXPECT_EQ(h, shut) << "silent";

    anim->setBool("Talking", true);
    std::vector<float> talking = heights(60);
    float widest = *std::max_element(talking.begin(), talking.end());
    float narrowest = *std::min_element(talking.begin(), talking.end());
    EXPECT_GT(widest, 2 * shut) << "it opens";
    EXPECT_LT(narrowest, 1.2f * shut) << "and closes again between syllables";
    int openings = 0;
    for (size_t i = 1; i < talking.size(); ++i) openings += talking[i - 1] <= 1.5f * shut && talking[i] > 1.5f * shut;
    EXPECT_GE(openings, 3) << "a second of talking is several syllables";

    anim->setBool("Talking", false);
    for (float h : heights(30)) EXPECT_EQ(h, shut);
}

// A figure's Face finds the talking flag on the Animator of a parent too (the mother's is on the
// player who carries her model).
TEST_F(FigureTest, TheMotherTalksThroughThePlayersAnimator) {
    eng::Object* player = engine.createObject("Player");
    auto* anim = player->addComponent<eng::Animator>();
    MotherModel m = buildMotherModel(engine, player);
    auto* face = m.root->getComponent<Face>();
    ASSERT_TRUE(face);
    frames(1);
    EXPECT_FALSE(face->talking());
    anim->setBool("Talking", true);
    EXPECT_TRUE(face->talking());
}

// A part of data may be a person: the figure stands where the part says, rigged and with a face;
// a bad look is one error line and leaves the part out.
TEST_F(FigureTest, APartOfDataMayBeAFigureAndABadLookLeavesItOut) {
    PartKit kit(engine);
    engine.trace.clearCaptured();
    eng::Object* root = engine.createObject("Root");
    kit.parts(*root, eng::DataDocument::parse(R"([
        {"name": "Twin", "figure": {"scale": 0.36, "headScale": 2, "top": "#9FD3F5", "clothed": true}, "at": [1, 0.5, 2]},
        {"name": "Odd", "figure": {"hairStyle": "mohawk"}},
        {"name": "Loose", "figure": {}, "size": [1, 1, 1]}])",
                                              "parts.json"));
    ASSERT_EQ(root->childCount(), 1);
    eng::Object* twin = root->child(0);
    EXPECT_EQ(twin->name(), "Twin");
    EXPECT_EQ(twin->transform().position(), glm::vec3(1, 0.5f, 2));
    EXPECT_TRUE(twin->getComponent<Face>());
    for (const char* p : {"Body", "LegL", "LegR"}) EXPECT_TRUE(twin->findChild(p)) << p;
    EXPECT_TRUE(twin->findPath("Body/Head"));
    int errors = 0;
    for (const auto& e : engine.trace.capturedOfType("log")) errors += e.value("level", std::string()) == "error";
    EXPECT_EQ(errors, 2) << "one line for the unknown hair style, one for the field a figure has not";
}

struct Person {
    const char* name;
    std::function<eng::Object*(eng::Engine&)> build;
    float scale, headScale;
    // To the top of the skull: hips, neck and a head two head radii tall.
    float height() const { return (figure::hips.y + figure::neck.y + 0.26f * headScale) * scale; }
};

class FigureProportions : public FigureTest, public testing::WithParamInterface<Person> {};

// Every person of the game, with a pose controller: the skull sits on the neck, the feet on the
// ground, the hands beside the hips, in every pose the animator has.
TEST_P(FigureProportions, TheHeadSitsOnTheNeckAndTheFeetOnTheGroundInEveryPose) {
    eng::Object* root = GetParam().build(engine);
    auto* anim = root->addComponent<eng::Animator>();
    frames(1);
    for (int p = 0; p < eng::PartCount; ++p)
        ASSERT_TRUE(anim->part(static_cast<eng::PosePart>(p))) << eng::partName(static_cast<eng::PosePart>(p));
    eng::Object* skull = part(root, "Skull");
    eng::Object* neck = part(root, "Neck");
    eng::Object* torso = part(root, "Torso");
    ASSERT_TRUE(skull && neck && torso);

    // At rest.
    const float s = GetParam().scale;
    EXPECT_NEAR(at(skull, {0, 0.5f, 0}).y, GetParam().height(), 0.04f);
    for (const char* foot : {"LegL", "LegR"})
        EXPECT_NEAR(at(part(part(root, foot), "Foot"), {0, -0.5f, 0}).y, 0.0f, 0.02f) << foot;
    for (const char* arm : {"ArmL", "ArmR"}) {
        glm::vec3 hand = at(part(part(root, arm), "Hand"));
        EXPECT_NEAR(hand.y, 0.8f * s, 0.12f * s) << arm << ": arms reach down to the hips";
        EXPECT_GT(std::abs(hand.x), 0.12f * s) << arm << " hangs beside the body, not in it";
    }

    // Through every pose: the bottom of the skull stays on the top of the neck, above the torso.
    for (int p = 0; p <= static_cast<int>(eng::Pose::Meet); ++p) {
        anim->setController(std::make_shared<eng::AnimatorController>("one pose", static_cast<eng::Pose>(p)));
        frames(20);
        SCOPED_TRACE(eng::poseName(static_cast<eng::Pose>(p)));
        glm::vec3 chin = at(skull, {0, -0.5f, 0});
        glm::vec3 neckTop = at(neck, {0, 1, 0});  // the unit cylinder is two tall
        EXPECT_LT(glm::distance(chin, neckTop), 0.04f * s);
        EXPECT_GT(at(skull).y, at(torso, {0, 1, 0}).y) << "the head is above the shoulders";
    }
}

eng::Object* castMember(eng::Engine& engine, const char* key) {
    PartKit kit(engine);
    eng::DataNode cast = Assets::load("episode2/cast.json");
    eng::Object* o = engine.createObject(key);
    buildFigure(engine, kit, *o, figureLook(kit, cast["people"][key]["figure"]));
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    EveryPerson, FigureProportions,
    testing::Values(Person{"Mother", [](eng::Engine& e) { return buildMotherModel(e).root; }, 1, 1.2f},
                    Person{"Son",
                           [](eng::Engine& e) {
                               PartKit kit(e);
                               eng::Object* o = e.createObject("Son");
                               buildFigure(e, kit, *o,
                                           figureLook(kit, Assets::load("episode1/props.json")["son"]["figure"]));
                               return o;
                           },
                           0.7f, 1.45f},
                    Person{"Husband", [](eng::Engine& e) { return castMember(e, "husband"); }, 1.06f, 1.2f},
                    Person{"Doctor", [](eng::Engine& e) { return castMember(e, "doctor"); }, 1.02f, 1.2f}),
    [](const auto& info) { return std::string(info.param.name); });

struct OutfitItem {
    const char* category;  // the outfit root
    int index;
};

class OutfitFit : public FigureTest, public testing::WithParamInterface<OutfitItem> {
protected:
    // Each drawn piece of the item and the limb it keeps to.
    struct Piece {
        eng::Object* part;
        eng::Object* limb;
        glm::vec3 onLimb;  // its centre in the limb's frame
    };
    static void pieces(eng::Object* o, eng::Object* limb, std::vector<Piece>& out) {
        if (auto* f = o->getComponent<FollowPart>()) limb = f->part.get();
        if (o->childCount() == 0)
            out.push_back({o, limb, limb ? limb->transform().inverseTransformPoint(at(o)) : glm::vec3()});
        for (int i = 0; i < o->childCount(); ++i) pieces(o->child(i), limb, out);
    }
};

// Every item of the shop dresses the limbs it was made for and stays on them as she moves: a
// sleeve on the arm, a trouser leg and a shoe on the leg, a hat on the head.
TEST_P(OutfitFit, EveryPieceSitsOnItsLimbAndMovesWithIt) {
    eng::Object* player = engine.createObject("Player");
    player->addComponent<eng::Animator>();
    MotherModel m = buildMotherModel(engine, player);
    std::string category = GetParam().category;
    std::vector<eng::Object*> roots = category == "Shoes"    ? std::vector{m.Shoes1, m.Shoes2}
                                      : category == "Shirts" ? std::vector{m.Shirts}
                                      : category == "Pents"  ? std::vector{m.Pents}
                                      : category == "Hair"   ? std::vector{m.Hair}
                                                             : std::vector{m.Hats};
    std::vector<Piece> all;
    for (eng::Object* root : roots) {
        ASSERT_EQ(root->childCount(), 5) << "five items of each kind in the shop";
        eng::Object* item = root->child(GetParam().index);
        item->setActive(true);
        size_t before = all.size();
        for (int i = 0; i < item->childCount(); ++i) pieces(item->child(i), nullptr, all);
        EXPECT_GT(all.size(), before) << item->name() << " has something to wear";
    }
    frames(1);

    // Where a piece may be on its limb: near the segment from the limb's pivot.
    struct Reach {
        glm::vec3 from, to;
        float radius;
    };
    auto reach = [](const std::string& limb) {
        if (limb == "Body") return Reach{{0, -0.45f, 0}, {0, 0.56f, 0}, 0.26f};  // down to a long skirt's hem
        if (limb == "Head") return Reach{{0, 0, 0}, {0, 0.42f, 0}, 0.3f};
        if (limb == "ArmL" || limb == "ArmR") return Reach{{0, 0, 0}, {0, -0.62f, 0}, 0.08f};
        return Reach{{0, 0, 0}, {0, -0.9f, 0}, 0.16f};
    };
    for (const Piece& p : all) {
        ASSERT_TRUE(p.limb) << p.part->name() << " keeps to a limb";
        Reach r = reach(p.limb->name());
        glm::vec3 d = r.to - r.from;
        float t = std::clamp(glm::dot(p.onLimb - r.from, d) / glm::dot(d, d), 0.0f, 1.0f);
        EXPECT_LT(glm::distance(p.onLimb, r.from + t * d), r.radius) << p.part->name() << " on " << p.limb->name();
    }

    // Mid-stride, arms swung, head turned: every piece is where it was on its limb.
    auto turn = [](eng::Object* o, glm::vec3 degrees) {
        o->transform().setLocalRotation(o->transform().localRotation() * glm::quat(glm::radians(degrees)));
    };
    turn(m.figure.body, {10, 5, 0});
    m.figure.body->transform().setLocalPosition(m.figure.body->transform().localPosition() + glm::vec3(0, 0.03f, 0));
    turn(m.figure.head, {20, 30, 0});
    turn(m.figure.armL, {-70, 0, 20});
    turn(m.figure.armR, {40, 0, 0});
    turn(m.figure.legL, {-50, 0, 0});
    turn(m.figure.legR, {30, 0, 0});
    frames(1);
    for (const Piece& p : all)
        EXPECT_LT(glm::distance(p.limb->transform().inverseTransformPoint(at(p.part)), p.onLimb), 1e-4f)
            << p.part->name() << " left " << p.limb->name();
}

std::vector<OutfitItem> shopItems() {
    std::vector<OutfitItem> out;
    for (const char* c : {"Shirts", "Pents", "Hair", "Hats", "Shoes"})
        for (int i = 0; i < 5; ++i) out.push_back({c, i});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryShopItem, OutfitFit, testing::ValuesIn(shopItems()), [](const auto& info) {
    return std::string(info.param.category) + std::to_string(info.param.index);
});

}  // namespace
