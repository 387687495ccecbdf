// The editions: the display name an add-in library's file name gives, and the edition object each library fixes
// at connection (its identifier, its host kind and how it binds its host application).
#pragma once

#include <QString>

#include <functional>

class Connect;

struct Con_Edition {
  QString ProID;  // edition identifier, also the data folder's name
  QString HstKd;  // host kind
  // Fills the links to the host application (binding, its version, its open forms); may be empty.
  std::function<void()> installHostLinks;
  // The edition's own menu build in place of the shared one (it adds its controls with Connect::Add_Control and
  // its commands with Connect::Add_Cmd); empty for the shared build.
  std::function<void(Connect&)> addMenu;
};

// The Access build.
Con_Edition Con_Acs_Edition();
// The display name of an add-in library file name without extension; empty outside the edition table.
QString Con_Dsp_Nam(const QString& fileBaseName);
