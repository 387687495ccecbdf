// A code window's pane: caret, selection and scrolling. Columns are code page 932 byte columns, as the host
// counts them; the editor behind the pane is a PaneView that works in characters.
#pragma once

#include <QString>
#include <memory>

#include "platform/vbe/vbe_types.h"

namespace vbe {

class CodeModule;
class Window;
class VBE;

// Selection in characters: 1-based lines, 0-based character index within the line; the anchor is the start.
struct ViewSelection {
  int startLine = 1;
  int startChar = 0;
  int endLine = 1;
  int endChar = 0;
  friend bool operator==(const ViewSelection&, const ViewSelection&) = default;
};

// What a code pane needs from the editor that shows it. The host program's editor implements it; without one a
// pane keeps the state in memory.
class PaneView {
 public:
  virtual ~PaneView() = default;
  virtual ViewSelection selection() const = 0;
  virtual void setSelection(const ViewSelection& s) = 0;
  virtual int topLine() const = 0;
  virtual void setTopLine(int line) = 0;
  virtual int visibleLineCount() const = 0;
  virtual void show() {}
};

class MemoryPaneView : public PaneView {
 public:
  explicit MemoryPaneView(int visibleLines = 40) : visible_(visibleLines) {}
  ViewSelection selection() const override { return selection_; }
  void setSelection(const ViewSelection& s) override { selection_ = s; }
  int topLine() const override { return top_; }
  void setTopLine(int line) override { top_ = line; }
  int visibleLineCount() const override { return visible_; }
  void setVisibleLineCount(int n) { visible_ = n; }

 private:
  ViewSelection selection_;
  int top_ = 1;
  int visible_;
};

class CodePane {
 public:
  explicit CodePane(vbe::CodeModule* module);
  // The second pane of a split code window: the same module in the same window, with its own top line and
  // selection. The window stays the first pane's.
  CodePane(vbe::CodeModule* module, vbe::Window* sharedWindow);
  ~CodePane();
  CodePane(const CodePane&) = delete;
  CodePane& operator=(const CodePane&) = delete;

  vbe::CodeModule* CodeModule() const { return module_; }
  vbe::Window* Window() const { return window_; }

  int TopLine() const;
  void setTopLine(int line);  // clamped to 1..CountOfLines
  int CountOfVisibleLines() const;
  // Start before end; columns in code page 932 bytes.
  void GetSelection(int& startLine, int& startColumn, int& endLine, int& endColumn) const;
  CodeSelection GetSelection() const;
  // vb::Error 5 for a line outside 1..max(CountOfLines, 1) or a column below 1; columns past the end of a line
  // stop at its end, a column inside a double-byte character takes the whole character.
  void SetSelection(int startLine, int startColumn, int endLine, int endColumn);
  // Shows the code window and makes the pane the active code pane.
  void Show();
  // vbext_cv_ProcedureView (0) or vbext_cv_FullModuleView (1).
  int CodePaneView() const { return codePaneView_; }
  void setCodePaneView(int v) { codePaneView_ = v; }

  // The editor showing this pane; nullptr puts back the in-memory one. The pane does not own the view. The view
  // taking over gets the selection and top line of the one before.
  void setView(PaneView* view);
  PaneView* view() const { return view_; }

 private:
  VBE* vbe() const;

  vbe::CodeModule* module_;
  std::unique_ptr<vbe::Window> ownWindow_;
  vbe::Window* window_;
  MemoryPaneView memory_;
  PaneView* view_;
  int codePaneView_ = 1;
};

}  // namespace vbe
