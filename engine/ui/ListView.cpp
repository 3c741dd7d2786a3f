/*
 * Builds a list's rows and scrolls them by moving the content object they sit under. setRowCount
 * makes the rows and arrange later gives them their places, on each layout. setScroll clamps the
 * offset to what the row count and the last viewport height allow, so it runs again whenever
 * either changes.
 */
#include "engine/ui/ListView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace eng {

Object* ListView::content() {
    if (Object* c = content_.get()) return c;
    Object* c = engine().createObject("Content", &object());
    auto* rt = c->addComponent<RectTransform>();
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    content_ = c;
    return c;
}

void ListView::setRowCount(int count) {
    for (auto& r : rows_)
        if (Object* o = r.get()) {
            o->setActive(false);
            engine().destroy(o);
        }
    rows_.clear();
    if (count > 0 && !builder_) {
        Log::error("ListView '" + object().name() + "' has no row builder; no rows made");
        count = 0;
    }
    // The builder may destroy this list, so the handle is kept in a local and looked up after each
    // call, before a member is touched.
    Handle self = handle();
    for (int i = 0; i < count; ++i) {
        Object* parent = content();
        Object* row = builder_(*parent, i);
        if (!engine().component(self)) return;  // the builder took the list away
        if (!row) {
            Log::error("ListView '" + object().name() + "': the row builder made no row " + std::to_string(i));
            // The empty slot keeps row(i) in step with builder index i; its space stays blank.
            rows_.emplace_back();
            continue;
        }
        if (row->parent() != parent) row->setParent(parent, false);
        rows_.emplace_back(row);
    }
    setScroll(scroll_);
}

Object* ListView::row(int index) const {
    if (index < 0 || index >= rowCount()) return nullptr;
    return rows_[static_cast<size_t>(index)].get();
}

float ListView::contentHeight() const {
    int n = rowCount();
    // Three rows of 120 with spacing 10 give 3 * 120 + 2 * 10 = 380.
    return n > 0 ? n * rowHeight_ + (n - 1) * spacing_ : 0;
}

float ListView::maxScroll() const { return std::max(0.0f, contentHeight() - viewportHeight_); }

void ListView::setScroll(float s) { scroll_ = std::clamp(s, 0.0f, maxScroll()); }

void ListView::arrange(float viewportHeight) {
    viewportHeight_ = viewportHeight;
    setScroll(scroll_);
    if (!content_) return;
    auto* rt = content_->getComponent<RectTransform>();
    if (!rt) rt = content_->addComponent<RectTransform>();
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    // y points up, so a positive offset lifts the content and brings later rows into view.
    rt->setAnchoredPosition({0, scroll_});
    rt->setSizeDelta({0, contentHeight()});
    for (int i = 0; i < rowCount(); ++i)
        if (Object* r = row(i)) placeRow(*r, i);
}

void ListView::placeRow(Object& row, int index) {
    auto* rt = row.getComponent<RectTransform>();
    if (!rt) rt = row.addComponent<RectTransform>();
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    // Row 2 at height 120 and spacing 10 has its top at -260.
    rt->setAnchoredPosition({0, -index * (rowHeight_ + spacing_)});
    rt->setSizeDelta({0, rowHeight_});
}

}  // namespace eng
