// The command bars as the shared services see them: views over the host's bars and controls, and the mask of
// commands the build does not hold yet, which keeps their controls disabled whatever the state updates say.
#pragma once

#include "core/services/srv_bars.h"
#include "core/services/srv_reset.h"
#include "platform/office/command_bars.h"

#include <QString>

#include <functional>

namespace Con_Bars {

// The view of a bar (kept until reset); nullptr for none.
Srv_Bar* view(const office::BarPtr& bar);
// The view of the host's bar of that name; nullptr when there is none.
Srv_Bar* ideBar(const QString& name);

// The command member a control of the add-in runs ("CTE_CT_3").
void setMember(const office::CommandBarControl* control, const QString& member);
QString memberOf(const office::CommandBarControl* control);
// Whether a member's command is unavailable in this build.
void setMask(std::function<bool(const QString& member)> masked);
bool masked(const office::CommandBarControl* control);

// Forgets the views and members (disconnection, tests).
void reset();
inline const bool barsResetAdded = Srv_Reset::add(reset, Srv_Reset::Stage::Links);

}  // namespace Con_Bars
