// Constants and small value types of the host's extensibility model shared by its classes.
#pragma once

#include <QString>

namespace vbe {

// Component types as the host numbers them.
enum ComponentType : int {
  vbext_ct_StdModule = 1,
  vbext_ct_ClassModule = 2,
  vbext_ct_MSForm = 3,
  vbext_ct_ResFile = 4,
  vbext_ct_VBForm = 5,
  vbext_ct_VBMDIForm = 6,
  vbext_ct_PropPage = 7,
  vbext_ct_UserControl = 8,
  vbext_ct_DocObject = 9,
  vbext_ct_RelatedDocument = 10,
  vbext_ct_ActiveXDesigner = 11,
  vbext_ct_Document = 100,
};

// The kind of a procedure as ProcOfLine reports it and the Proc* members take it.
enum ProcKind : int {
  vbext_pk_Proc = 0,  // Sub, Function, event procedure
  vbext_pk_Let = 1,
  vbext_pk_Set = 2,
  vbext_pk_Get = 3,
};

// Window types as the host numbers them.
enum WindowType : int {
  vbext_wt_CodeWindow = 0,
  vbext_wt_Designer = 1,
  vbext_wt_Browser = 2,
  vbext_wt_Watch = 3,
  vbext_wt_Locals = 4,
  vbext_wt_Immediate = 5,
  vbext_wt_ProjectWindow = 6,
  vbext_wt_PropertyWindow = 7,
  vbext_wt_Find = 8,
  vbext_wt_FindReplace = 9,
  vbext_wt_Toolbox = 10,
  vbext_wt_LinkedWindowFrame = 11,
  vbext_wt_MainWindow = 12,
  vbext_wt_Preview = 13,
  vbext_wt_ColorPalette = 14,
  vbext_wt_ToolWindow = 15,
};

enum WindowState : int {
  vbext_ws_Normal = 0,
  vbext_ws_Minimize = 1,
  vbext_ws_Maximize = 2,
};

enum CodePaneViewKind : int {
  vbext_cv_ProcedureView = 0,
  vbext_cv_FullModuleView = 1,
};

enum ProjectProtection : int {
  vbext_pp_none = 0,
  vbext_pp_locked = 1,
};

// Errors the model raises (vb::Error numbers beyond the run time's common ones).
enum ModelError : int {
  ErrProcNotDefined = 35,     // unknown procedure name or kind
  ErrInvalidPropertyValue = 380,
  ErrNameConflict = 32813,    // a component of that name exists already
};

// A selection in a code pane as the host reports it: 1-based lines, 1-based columns counted in code page 932
// bytes (a double-byte character takes two columns).
struct CodeSelection {
  int startLine = 1;
  int startColumn = 1;
  int endLine = 1;
  int endColumn = 1;
  friend bool operator==(const CodeSelection&, const CodeSelection&) = default;
};

}  // namespace vbe
