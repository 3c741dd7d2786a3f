#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/UiDrawList.h"

#include <functional>
#include <vector>

namespace eng {

class Object;

// A vertical list of rows that scrolls by the mouse wheel or by dragging, clipped to its own
// rect. The rows live under a "Content" child; the row builder makes row `index` under it and
// the list places each one at the full width, rowHeight tall, top to bottom. Give the list's
// object an image (transparent is fine) so its empty space catches the wheel and drags too.
// A drag that starts on a button in a row scrolls the list and cancels the button's click.
class ListView : public Behaviour {
public:
    using RowBuilder = std::function<Object*(Object& content, int index)>;

    void setRowBuilder(RowBuilder builder) { builder_ = std::move(builder); }
    // Replaces the rows with `count` new ones; the old ones go inactive now and away at the end
    // of the frame.
    void setRowCount(int count);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    Object* row(int index) const;  // null when out of range or gone
    Object* content();             // made on first use

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float h) { rowHeight_ = h; }  // canvas units
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }  // canvas units between rows
    float contentHeight() const;

    // Scroll offset in canvas units from the top, 0..maxScroll().
    float scroll() const { return scroll_; }
    void setScroll(float s);
    float maxScroll() const;
    float wheelStep() const { return wheelStep_; }
    void setWheelStep(float units) { wheelStep_ = units; }  // canvas units per wheel notch

    static void describe(ClassInfo& c) { c.name = "ListView"; }

private:
    friend class UiSystem;
    // Called by each layout before the rows: the viewport height in canvas units.
    void arrange(float viewportHeight);
    void placeRow(Object& row, int index);

    RowBuilder builder_;
    std::vector<Ref<Object>> rows_;
    Ref<Object> content_;
    float rowHeight_ = 120, spacing_ = 10, scroll_ = 0, wheelStep_ = 60;
    float viewportHeight_ = 0;
    PixelRect screenRect_;
    float pixelsPerUnit_ = 1;  // canvas scale times the element scales above
    float dragStartScroll_ = 0;
};

}  // namespace eng
