// The editions: the display name an add-in library's file name gives, and the edition object each library fixes
// at connection (its identifier, its host kind and how it binds its host application).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Connect;

// A command-bar button an edition adds beside the shared ones.
struct Con_MenuItem {
  QString caption;
  int tag = 0;  // its face
  QString member;
};

struct Con_Edition {  // An edition: its identifier, host kind and host binding.
  QString ProID;  // edition identifier, also the data folder's name
  QString HstKd;  // host kind
  // Fills the links to the host application (binding, its version, its open forms); may be empty.
  std::function<void()> installHostLinks;
  // The edition's own menu build in place of the shared one (it adds its controls with Connect::Add_Control and
  // its commands with Connect::Add_Cmd); empty for the shared build.
  std::function<void(Connect&)> addMenu;
  // The buttons at the head of the IDE's "Code Window" bar when the folder "Velmora2" exists (a separator follows
  // them), and the buttons the edition toolbar gets in developer mode after the error-label setting (a separator
  // before them).
  QList<Con_MenuItem> snippetItems = {{QStringLiteral("スニペットの挿入...(&0)"), 801, QStringLiteral("CEd_SN_1")}};
  QList<Con_MenuItem> devToolbarItems;
};

// The Access build.
Con_Edition Con_Acs_Edition();
// The VB6 build: the IDE is its host, so it binds no application; two assistant items in the code window's menu
// and the control check on the toolbar in developer mode.
Con_Edition Con_VB6_Edition();
// The display name of an add-in library file name without extension; empty outside the edition table.
QString Con_Dsp_Nam(const QString& fileBaseName);
// The add-in's items of the IDE's "Code Window" bar, with the edition's snippet items when they are built.
QStringList Con_Cwd_Captions(const Con_Edition& edition, bool withSnippets);
