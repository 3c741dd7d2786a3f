/*
 * Puts one modal question at a time on the screen and turns the press on it into an outcome for
 * listeners. The three public show calls pair their button labels with an equally ordered list of
 * outcomes and hand both to show(), which replaces a dialog still up and builds a new object tree
 * under the canvas. A button press and the back key both end in answer(), which looks up the
 * outcome by button index, closes the dialog, opens the link for an agreeing outcome and then
 * calls the listeners of that kind. The flag showing_ ties these together: show() sets it,
 * answer() clears it, and no answer is taken without it.
 */
#include "engine/standins/popups/NativePopup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/net/UrlOpener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

#include <algorithm>

namespace eng {

std::string_view popupOutcomeName(PopupOutcome outcome) {
    switch (outcome) {
        case PopupOutcome::Rated: return "rated";
        case PopupOutcome::Remind: return "remind";
        case PopupOutcome::Declined: return "declined";
        case PopupOutcome::Yes: return "yes";
        case PopupOutcome::No: return "no";
        case PopupOutcome::Ok: return "ok";
    }
    // Reached only by a value outside the enum, so the trace still gets a string.
    return "?";
}

namespace {
std::string_view kindName(NativePopup::Kind kind) {
    switch (kind) {
        case NativePopup::Kind::Rate: return "rate";
        case NativePopup::Kind::Dialog: return "dialog";
        case NativePopup::Kind::Message: return "message";
    }
    return "?";
}

// The game's warm palette: a cream card, cocoa text, a coral main button and sage others.
const glm::vec4 backdrop{0.10f, 0.07f, 0.05f, 0.55f};
const glm::vec4 card{0.99f, 0.95f, 0.88f, 1};
const glm::vec4 cardEdge{0.86f, 0.62f, 0.45f, 1};
const glm::vec4 ink{0.30f, 0.19f, 0.13f, 1};
const glm::vec4 mainButton{0.93f, 0.45f, 0.36f, 1};
const glm::vec4 otherButton{0.53f, 0.68f, 0.55f, 1};
}  // namespace

// Finds the host by both name and component among the root objects, so a root that merely shares
// the name is passed over. build() runs here and not on its own: a NativePopup added to an object
// by other means has no canvas until it is called.
NativePopup* NativePopup::get(Engine& engine) {
    for (Handle h : engine.roots())
        if (Object* o = engine.object(h); o && o->name() == objectName)
            if (auto* popup = o->getComponent<NativePopup>()) return popup;
    Object* root = engine.createObject(std::string(objectName));
    engine.keepAcrossLoads(root);
    auto* popup = root->addComponent<NativePopup>();
    popup->build();
    return popup;
}

void NativePopup::build() {
    Object* canvas = engine().createObject("PopupCanvas", &object());
    canvas->addComponent<Canvas>()->setSortingOrder(sortingOrder);
    canvas_ = canvas;
    // Registered with `this` as its owner, which is the key onDestroyed() uses to take it out
    // again; the lambda captures the same pointer and must not outlive the popup.
    engine().addSystem(FramePhase::Updates, systemOrder::popupBackKey, "popup back key", this,
                       [this] { takeBackKey(); });
}

int NativePopup::addListener(Kind kind, Listener listener) {
    // Ids count up from 1 and are not handed out twice, so removing an id a second time cannot hit
    // a later listener.
    listeners_.push_back({nextId_, kind, std::move(listener)});
    return nextId_++;
}

void NativePopup::removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void NativePopup::showRatePopup(const std::string& title, const std::string& message, const std::string& rateLabel,
                                const std::string& remindLabel, const std::string& declineLabel,
                                const std::string& storeLink) {
    // Labels and outcomes match by position, and the negative outcome must stay last, because
    // takeBackKey() answers with the last one.
    show(Kind::Rate, title, message, {rateLabel, remindLabel, declineLabel},
         {PopupOutcome::Rated, PopupOutcome::Remind, PopupOutcome::Declined}, storeLink);
}

void NativePopup::showDialog(const std::string& title, const std::string& message, const std::string& yesLabel,
                             const std::string& noLabel, const std::string& link) {
    show(Kind::Dialog, title, message, {yesLabel, noLabel}, {PopupOutcome::Yes, PopupOutcome::No}, link);
}

void NativePopup::showMessage(const std::string& title, const std::string& message, const std::string& okLabel) {
    // With Ok as the single outcome, the button and the back key give the same answer; the empty
    // link means nothing is opened.
    show(Kind::Message, title, message, {okLabel}, {PopupOutcome::Ok}, {});
}

void NativePopup::show(Kind kind, const std::string& title, const std::string& message, std::vector<std::string> labels,
                       std::vector<PopupOutcome> outcomes, const std::string& link) {
    // The phone stacks alerts; one at a time here, the newest in front, as the player sees it.
    if (Object* old = dialog_.get()) engine().destroy(old);
    // From here the state belongs to the new popup. One that was replaced gets no answer: its
    // outcomes are overwritten and its listeners are not called.
    showing_ = true;
    kind_ = kind;
    title_ = title;
    message_ = message;
    labels_ = std::move(labels);
    outcomes_ = std::move(outcomes);
    link_ = link;
    services().trace().emit("popup",
                            {{"kind", kindName(kind)}, {"title", title}, {"message", message}, {"buttons", labels_}});

    Object* dialog = engine().createObject("Popup", canvas_.get());
    dialog_ = dialog;
    // A raycast target over the whole screen: nothing under the popup can be pressed.
    dialog->addComponent<RectTransform>()->fill();
    dialog->addComponent<Image>()->setColor(backdrop);

    Object* edge = engine().createObject("PopupEdge", dialog);
    // The edge is 8 units larger than the panel and 6 lower, so it shows as a rim of 4 at each
    // side and 10 below, like a small shadow.
    edge->addComponent<RectTransform>()->place({0.5f, 0.5f}, {0, -6}, {1168, 588});
    edge->addComponent<Image>()->setColor(cardEdge);
    Object* panel = engine().createObject("PopupPanel", dialog);
    panel->addComponent<RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {1160, 580});
    panel->addComponent<Image>()->setColor(card);
    addTextLabel(*panel, "PopupTitle", title_, {64, ink}, {0.5f, 0.5f}, {0, 190}, {1040, 100});
    addTextLabel(*panel, "PopupMessage", message_, {44, ink}, {0.5f, 0.5f}, {0, 50}, {1000, 170})->setWrap(true);

    // The drawn buttons sit centred in a row; an unlabelled one keeps its place after them, unseen.
    const float width = 300, gap = 40;
    const size_t drawn =
        size_t(std::count_if(labels_.begin(), labels_.end(), [](const std::string& l) { return !l.empty(); }));
    // Three labels give 3 * 300 + 2 * 40 = 980 and button centres at -340, 0 and 340; two give 640
    // and centres at -170 and 170. The test for zero keeps the unsigned `drawn - 1` from wrapping
    // when no label has text.
    const float total = float(drawn) * width + float(drawn > 0 ? drawn - 1 : 0) * gap;
    for (size_t i = 0, slot = 0; i < labels_.size(); ++i) {
        Object* b = engine().createObject("PopupButton" + std::to_string(i), panel);
        // Only labelled buttons advance `slot`. With two drawn, an unlabelled one lands at 320 +
        // 40 + 150 = 510, and several unlabelled ones would share that place.
        const float x =
            labels_[i].empty() ? total / 2 + gap + width / 2 : -total / 2 + width / 2 + float(slot++) * (width + gap);
        b->addComponent<RectTransform>()->place({0.5f, 0.5f}, {x, -170}, {width, 110});
        // A button without a label is not drawn; it still takes its press.
        b->addComponent<Image>()->setColor(labels_[i].empty() ? glm::vec4(0) : i == 0 ? mainButton : otherButton);
        // Bound to `i`, the position in outcomes_, and not to the drawn slot, so an unlabelled
        // button in the middle does not shift the answers of those after it.
        b->addComponent<Button>()->bind(this, "answer", OpArg(int(i)));
        if (!labels_[i].empty()) addTextLabel(*b, "Label", labels_[i], {42, {1, 1, 1, 1}});
    }
}

// A second press after the popup has closed, or an index without an outcome, is ignored.
void NativePopup::answer(int index) {
    if (!showing_ || index < 0 || size_t(index) >= outcomes_.size()) return;
    // Outcome and kind are taken out first: a listener may show the next popup, which overwrites
    // both members while the loop below still needs the old ones.
    PopupOutcome outcome = outcomes_[size_t(index)];
    Kind kind = kind_;
    showing_ = false;
    if (Object* d = dialog_.get()) engine().destroy(d);
    dialog_ = nullptr;
    if ((outcome == PopupOutcome::Rated || outcome == PopupOutcome::Yes) && !link_.empty())
        services().urls().open(link_);
    services().trace().emit("popup_answer", {{"kind", kindName(kind)}, {"outcome", popupOutcomeName(outcome)}});
    // A listener may add or remove listeners: call a copy.
    std::vector<Entry> listeners = listeners_;
    // Working from the copy, a listener added during the loop waits for the next answer, and one
    // removed during it is still called this time.
    for (const Entry& e : listeners)
        if (e.kind == kind && e.listener) e.listener(outcome);
}

void NativePopup::takeBackKey() {
    Input& input = engine().input();
    if (!showing_ || !input.backKeyUp()) return;
    input.consumeKey("Escape");
    // The last button is the negative one ("Later"'s neighbour on the rate popup, "No", the only "Retry").
    answer(int(outcomes_.size()) - 1);
}

void NativePopup::onDestroyed() { engine().removeSystems(this); }

void NativePopup::describe(ClassInfo& c) {
    c.name = "NativePopup";
    // The name must match the one show() binds the buttons to.
    c.operations.add("answer", &NativePopup::answer);
}

}  // namespace eng
