#pragma once

namespace eng {
class Object;
}

// The more-apps card on the main menu (title, the page's one row with icon, name and Install)
// and the popups' view, under the menu's canvas.
void buildMoreAppsPage(eng::Object& canvas);
