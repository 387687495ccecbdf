// Small helpers the hook's handlers share: the current tool and pop-up windows through the links, the live
// button state, the IDE's active window type.
#pragma once

#include "core/hooks/hook_links.h"

#include <QString>

namespace hook_detail {

Hook_Links::FormInfo tool();
Hook_Links::FormInfo popup();
bool popupOpen();
void unloadPopup();          // errors ignored
bool buttonDown(int vk);     // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
bool anyButtonDown();
qint32 activeWindowType();   // the IDE's active window type, -1 when it cannot be read
bool formsLoaded();
void setDva(const QString& name);
void killGestureTimer();
void startGestureTimer();

}  // namespace hook_detail
