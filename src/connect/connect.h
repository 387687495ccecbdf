// The add-in class the host creates: its connection runs the start-up, its disconnection takes everything down
// again and saves what must be kept, and its shutdown closes the windows before the host ends. It also builds
// the command bars and menus and dispatches every command of them.
#pragma once

#include "connect/edition.h"
#include "core/services/srv_reset.h"
#include "platform/office/command_bars.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vbe {
class VBE;
class AddIn;
}  // namespace vbe

class Connect {
 public:
  // libraryPath: the add-in library's file; its folder is the install folder and its name the display name.
  Connect(Con_Edition edition, QString libraryPath);
  ~Connect();
  Connect(const Connect&) = delete;
  Connect& operator=(const Connect&) = delete;

  // The IDE connects the add-in: starts it up.
  void AddinInstance_OnConnection(vbe::VBE* application, int connectMode, vbe::AddIn* addInInst);
  void AddinInstance_OnDisconnection(int removeMode);  // the IDE disconnects the add-in: unloads everything
  void AddinInstance_OnBeginShutdown();  // the IDE is closing: closes the code windows and the help

  // Puts every command of the add-in into the host's command bars (called by the connection; an edition with a
  // menu of its own builds it instead).
  void Add_Menu();
  // Adds a control of the add-in to a bar (before: position, 0 at the end; tag 0 none, above 0 with its face) and
  // binds it to the command member, for the editions' own menus.
  office::ControlPtr Add_Control(office::CommandBarControls& bar, const QString& caption, int type, int before,
                                 int tag, bool visible, const QString& member);

  // Runs a control member's click handler as a click on the control does ("CTE_CT_3"); false for an unknown
  // member.
  static bool Run_Cmd(const QString& member);
  // The members of every control the add-in binds, and those whose command this build does not hold.
  static QStringList members();
  static QStringList unavailableMembers();
  static bool available(const QString& member);
  // A command of an edition's own; its click runs `run` with the add-in's failure handling. With `needs` it is
  // available only while that holds (a window its build does not hold yet leaves it disabled).
  static void Add_Cmd(const QString& member, std::function<void()> run, std::function<bool()> needs = {});
  static void Clr_Cmds();  // forgets the editions' commands (tests)
  // Lets the message hook reach the windows through the window manager: its current tool window, pop-up window and
  // the procedures of the loaded forms (part of the connection; tests that drive the hook over real windows).
  static void Wire_Hook_Links();

 private:
  void wireLinks();
  void bind(const QString& member, const office::ControlPtr& control);
  void unbindAll();

  struct Sink {
    office::ControlPtr control;
    int id = 0;
  };
  Con_Edition edition_;
  QString libraryPath_;
  std::vector<Sink> sinks_;
  std::vector<int> cleanups_;
};

inline const bool connectCommandsResetAdded = Srv_Reset::add(Connect::Clr_Cmds, Srv_Reset::Stage::Links);

