/*
 * Runs the outfit shop on two layers of state: the items active on the model, and the choices and
 * ownership kept in the store. A button press goes through `pick`, which shows the item and stores
 * it only if it is free or owned; otherwise the store stays as it was and the unlock panel opens.
 * Yes then writes the last picked item of the open category, while No clears the model and dresses
 * it again from the store. Category numbers tie everything together: the enum, `categoryInfo`, the
 * children of `otherPanels` and the camera poses must keep the same order.
 */
#include "game/shell/CharacterCustomization.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "game/core/AdFacade.h"
#include "game/core/Progress.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"

#include <array>
#include <string>
#include <string_view>

namespace {
// What differs between categories, so that the shop's methods can share one path: the key of the
// worn item, the prefix of the ownership keys, whether item 0 needs no unlocking, and the texts
// for the logs.
struct CategoryInfo {
    std::string_view selectedKey;
    std::string_view ownershipPrefix;
    bool itemZeroFree;
    std::string_view analyticsSuffix;
    std::string_view logLine;
};

// In the order of the chooser's buttons and of `otherPanels`' children.
constexpr std::array<CategoryInfo, 5> categoryInfo{{
    {ProgressKeys::ShirtNo, ProgressKeys::ShirtOwn, true, " Shirts", "shirt no is :"},
    {ProgressKeys::PentNo, ProgressKeys::PentOwn, true, " Pents", "pent no is :"},
    {ProgressKeys::HairNo, ProgressKeys::HairOwn, true, " Hairs", "hair no is :"},
    {ProgressKeys::HatNo, ProgressKeys::HatOwn, false, " Hats", "hat no is :"},
    {ProgressKeys::ShoeNo, ProgressKeys::ShoesOwn, true, " Shoes", "shoe no is :"},
}};

void setActive(eng::Object* o, bool active) {
    if (o) o->setActive(active);
}

// Child `index` of a scene-set root, or null with one error line naming what is missing.
eng::Object* childOf(const eng::Object* root, int index, std::string_view what) {
    // The index may come from a scene button or from the store, so it is checked against the
    // children that really exist.
    if (!root || index < 0 || index >= root->childCount()) {
        eng::Log::error("CharacterCustomization: " + std::string(what) + " has no child " + std::to_string(index));
        return nullptr;
    }
    return root->child(index);
}
}  // namespace

void CharacterCustomization::onStarted() {
    // Normal speed is set again, whatever time scale the engine had before this scene.
    engine().setTimeScale(1);
    instance = this;
    eng::PrefStore& store = services().store();
    shirtno = store.read(ProgressKeys::ShirtNo);
    pentno = store.read(ProgressKeys::PentNo);
    hairno = store.read(ProgressKeys::HairNo);
    // Without a stored hat the field keeps its 0, so the log line below reads 0 both for hat 0 and
    // for no hat; dressFromStore tells the two apart.
    if (store.has(ProgressKeys::HatNo)) hatno = store.read(ProgressKeys::HatNo);
    shoeno = store.read(ProgressKeys::ShoeNo);
    for (auto [line, value] : {std::pair{categoryInfo[shirts].logLine, shirtno},
                               {categoryInfo[trousers].logLine, pentno},
                               {categoryInfo[hair].logLine, hairno},
                               {categoryInfo[hats].logLine, hatno},
                               {categoryInfo[shoes].logLine, shoeno}})
        eng::Log::info(std::string(line) + std::to_string(value));
    // The scene keeps every item inactive, so nothing needs hiding first.
    dressFromStore();
    ScreenLogger::current().LogScreen("Customization");
}

void CharacterCustomization::MainPanelFunction(int i) {
    // The panel is looked up before anything changes, so a bad index leaves the chooser on screen.
    // A missing camera pose is milder: the panel still opens and the camera stays put.
    eng::Object* panel = childOf(otherPanels.get(), i, "otherPanels");
    if (!panel) return;
    panel->setActive(true);
    setActive(MainPanel.get(), false);
    moveCameraTo(childOf(CamMovePoints.get(), i, "CamMovePoints"));
}

void CharacterCustomization::ShirtsBtnFun(int i) { pick(shirts, i); }
void CharacterCustomization::PentsBtnFun(int i) { pick(trousers, i); }
void CharacterCustomization::HairBtnFun(int i) { pick(hair, i); }
void CharacterCustomization::HatsBtnFun(int i) { pick(hats, i); }
void CharacterCustomization::ShoesBtnFun(int i) { pick(shoes, i); }

// The single path behind the five category buttons: remember the item, hide the category's others,
// store or offer it, then show it.
void CharacterCustomization::pick(Category category, int item) {
    // The range is checked before the index is remembered, because UnlockYesFunction later builds
    // store keys from it without another check.
    if (item < 0 || item >= itemsPerCategory) {
        eng::Log::error("CharacterCustomization: no item " + std::to_string(item) + " in a category of " +
                        std::to_string(itemsPerCategory));
        return;
    }
    const CategoryInfo& info = categoryInfo[category];
    // Remembered even when the item is locked, since this is how a later Yes knows what to unlock.
    indexOf(category) = item;
    // Shoes have two roots, so hiding and showing both run over the whole list to keep left and
    // right alike.
    std::vector<eng::Object*> outfitRoots = roots(category);
    for (eng::Object* root : outfitRoots)
        for (int k = 0; k < itemsPerCategory && k < root->childCount(); ++k) root->child(k)->setActive(false);

    eng::PrefStore& store = services().store();
    // Shirt 0 passes here without an ownership entry; hat 0 does not, because its category has
    // itemZeroFree false.
    bool free = info.itemZeroFree && item == 0;
    if (free || Progress::owns(store, info.ownershipPrefix, item)) {
        // For a free item this also records the ownership, so its key reads 1 from the first pick
        // on; for an owned item it changes nothing.
        store.write(ProgressKeys::ownershipKey(info.ownershipPrefix, item), 1);
        store.write(info.selectedKey, item);
        store.flush();
        eng::Log::info(std::string(info.logLine) + std::to_string(store.read(info.selectedKey)));
        setActive(UnlockPanel.get(), false);
    } else {
        // Nothing is written for a locked item, so the stored outfit remains available for undoing
        // the preview.
        setActive(UnlockPanel.get(), true);
    }
    // Done in both cases: a locked item is worn as a preview behind the unlock panel.
    for (eng::Object* root : outfitRoots) setActive(childOf(root, item, root->name()), true);
}

void CharacterCustomization::UnlockYesFunction() {
    if (eng::Object* panels = otherPanels.get()) {
        for (int c = 0; c < categoryCount && c < panels->childCount(); ++c) {
            // The open panel tells which category the Yes is for, and only the first active one
            // counts. With the hats panel open and HatIndex 2, c is 3: hat 2 becomes owned and
            // worn, and "2 Hats" is logged.
            if (!panels->child(c)->activeInHierarchy()) continue;
            const CategoryInfo& info = categoryInfo[c];
            int item = indexOf(static_cast<Category>(c));
            eng::PrefStore& store = services().store();
            store.write(ProgressKeys::ownershipKey(info.ownershipPrefix, item), 1);
            store.write(info.selectedKey, item);
            // Owned from the press: a kill during the video must not take it back.
            store.flush();
            ScreenLogger::current().LogScreen(std::to_string(item) + std::string(info.analyticsSuffix));
            break;
        }
    }
    // Owned and worn from the press, whatever becomes of the video; the preview stays on.
    setActive(UnlockPanel.get(), false);
    AdFacade::current().Show_Rewarded_Ads();
}

// dressFromStore only switches items on, so every item is switched off first; otherwise the
// previewed one would stay on over the stored one.
void CharacterCustomization::UnlockNoBtnFun() {
    for (eng::Object* root : {Shirts.get(), Pents.get(), Hair.get(), Hats.get(), Shoes1.get(), Shoes2.get()})
        if (root)
            for (int k = 0; k < root->childCount(); ++k) root->child(k)->setActive(false);
    dressFromStore();
}

void CharacterCustomization::BackToMainFun() {
    moveCameraTo(CamInitialPoint.get());
    UnlockNoBtnFun();
}

void CharacterCustomization::NextBtnFun() {
    setActive(Loading.get(), true);
    engine().loadScene(std::string(SceneNames::LevelSelection));
}

void CharacterCustomization::BackBtnFun() {
    setActive(Loading.get(), true);
    engine().loadScene(std::string(SceneNames::ModeSelection));
}

// Expects a model with no item active: onStarted relies on the scene for that, UnlockNoBtnFun
// clears it beforehand.
void CharacterCustomization::dressFromStore() {
    const eng::PrefStore& store = services().store();
    for (int c = 0; c < categoryCount; ++c) {
        const CategoryInfo& info = categoryInfo[c];
        // No hat is worn until one was chosen; every other category wears item 0 by default.
        if (c == hats && !store.has(info.selectedKey)) continue;
        int item = store.read(info.selectedKey);
        // A stored number without a matching child logs an error and leaves that root bare, while
        // the other categories are still dressed.
        for (eng::Object* root : roots(static_cast<Category>(c))) setActive(childOf(root, item, root->name()), true);
    }
}

// Unset roots are logged and left out, so the result holds no null and callers may use each entry
// directly. It can be empty, and then their loops do nothing.
std::vector<eng::Object*> CharacterCustomization::roots(Category category) const {
    std::vector<eng::Object*> out;
    auto add = [&](const eng::Ref<eng::Object>& root, std::string_view field) {
        if (eng::Object* o = root.get())
            out.push_back(o);
        else
            eng::Log::error("CharacterCustomization: the outfit root `" + std::string(field) + "` is not set");
    };
    switch (category) {
        case shirts: add(Shirts, "Shirts"); break;
        case trousers: add(Pents, "Pents"); break;
        case hair: add(Hair, "Hair"); break;
        case hats: add(Hats, "Hats"); break;
        case shoes: add(Shoes1, "Shoes1"), add(Shoes2, "Shoes2"); break;
        case categoryCount: break;
    }
    return out;
}

// Gives a reference so that `pick` can write through it. The array must follow the enum's order,
// and categoryCount itself must not be passed, as it would index past the end.
int& CharacterCustomization::indexOf(Category category) {
    int* fields[categoryCount] = {&ShirtIndex, &PentIndex, &HairIndex, &HatIndex, &ShoeIndex};
    return *fields[category];
}

// A null pose is accepted and leaves the camera where it is, so callers can pass on a failed
// childOf lookup.
void CharacterCustomization::moveCameraTo(const eng::Object* pose) {
    eng::Object* camera = Camera.get();
    if (!camera || !pose) return;
    camera->transform().setPosition(pose->transform().position());
    camera->transform().setRotation(pose->transform().rotation());
}

void CharacterCustomization::describe(eng::ClassInfo& c) {
    c.name = "CharacterCustomization";
    c.operations.add("MainPanelFunction", &CharacterCustomization::MainPanelFunction);
    c.operations.add("ShirtsBtnFun", &CharacterCustomization::ShirtsBtnFun);
    c.operations.add("PentsBtnFun", &CharacterCustomization::PentsBtnFun);
    c.operations.add("HairBtnFun", &CharacterCustomization::HairBtnFun);
    c.operations.add("HatsBtnFun", &CharacterCustomization::HatsBtnFun);
    c.operations.add("ShoesBtnFun", &CharacterCustomization::ShoesBtnFun);
    c.operations.add("UnlockYesFunction", &CharacterCustomization::UnlockYesFunction);
    c.operations.add("UnlockNoBtnFun", &CharacterCustomization::UnlockNoBtnFun);
    c.operations.add("BackToMainFun", &CharacterCustomization::BackToMainFun);
    c.operations.add("NextBtnFun", &CharacterCustomization::NextBtnFun);
    c.operations.add("BackBtnFun", &CharacterCustomization::BackBtnFun);
}
