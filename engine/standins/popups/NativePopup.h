#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

// What the player answered in a native popup.
enum class PopupOutcome { Rated, Remind, Declined, Yes, No, Ok };
std::string_view popupOutcomeName(PopupOutcome outcome);

// The phone's native alert windows, stood in by a modal dialog drawn by the UI layer on a canvas
// above everything (ad cards included): a title, a message and one to three buttons. One object
// per run ("NativePopups", kept across loads) carries it. A button whose label is empty is not
// drawn but still answers (pressed by operation, or by the back key where it is the negative
// one). "Rate Now" and "Yes" open their link before the answer is reported, as the phone does.
// Every popup shown is a `popup` trace event, every answer a `popup_answer` event.
class NativePopup : public Behaviour {
public:
    enum class Kind { Rate, Dialog, Message };
    using Listener = std::function<void(PopupOutcome)>;

    static constexpr std::string_view objectName = "NativePopups";
    static constexpr int sortingOrder = 32500;

    // The engine's popup host, made on first use.
    static NativePopup* get(Engine& engine);

    // Answer listeners per kind of popup; the id removes it again.
    int addListener(Kind kind, Listener listener);
    void removeListener(int id);

    void showRatePopup(const std::string& title, const std::string& message, const std::string& rateLabel,
                       const std::string& remindLabel, const std::string& declineLabel, const std::string& storeLink);
    void showDialog(const std::string& title, const std::string& message, const std::string& yesLabel,
                    const std::string& noLabel, const std::string& link);
    void showMessage(const std::string& title, const std::string& message, const std::string& okLabel);

    bool showing() const { return showing_; }
    Kind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& labels() const { return labels_; }

    // The button at `index` (0 positive, then neutral or negative) was pressed. The buttons' operation.
    void answer(int index);
    void onDestroyed() override;

    static void describe(ClassInfo& c);

private:
    void show(Kind kind, const std::string& title, const std::string& message, std::vector<std::string> labels,
              std::vector<PopupOutcome> outcomes, const std::string& link);
    void build();
    // Before the frame updates: while a popup shows, the back key is its negative answer and is used
    // up, so the screen under it does not also go back.
    void takeBackKey();

    struct Entry {
        int id;
        Kind kind;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;

    bool showing_ = false;
    Kind kind_ = Kind::Message;
    std::string title_, message_, link_;
    std::vector<std::string> labels_;
    std::vector<PopupOutcome> outcomes_;
    Ref<Object> canvas_;
    Ref<Object> dialog_;
};

}  // namespace eng
