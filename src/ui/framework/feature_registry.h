// The windows the add-in's build holds. Each feature lives in a folder of its own (src/features/<name>/) with one
// entry, <name>::install(), that registers its windows here and fills the links its commands, keys and timers
// call (Hook_Links, Frm_Links, Srv_Links, Con_Links); the add-in's feature list calls these entries before the
// connection starts. A command whose window or link is missing stays on the bars, disabled.
#pragma once

#include "core/services/srv_reset.h"
#include "platform/forms/form.h"

#include <QString>
#include <QStringList>

namespace Features {

// Marks a window as held by this build (the framework's own windows are marked at connection).
void addForm(const QString& name);
// Registers a window's factory under its form name and marks it as held.
template <class F>
void registerForm(const QString& name) {
  vb::forms::Forms::Register<F>(name);
  addForm(name);
}
// Whether the build holds the window (names compare ignoring case).
bool hasForm(const QString& name);
// The held windows in the order they were marked.
QStringList forms();
// Forgets every held window (the factories stay registered).
void reset();
inline const bool featuresResetAdded = Srv_Reset::add(reset, Srv_Reset::Stage::Links);

}  // namespace Features
