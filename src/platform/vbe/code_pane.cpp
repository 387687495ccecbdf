#include "platform/vbe/code_pane.h"

#include <algorithm>

#include "platform/scripting/vb_error.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/cp932_columns.h"
#include "platform/vbe/vbe.h"
#include "platform/vbe/vbe_window.h"

namespace vbe {

CodePane::CodePane(vbe::CodeModule* module)
    : module_(module),
      ownWindow_(std::make_unique<vbe::Window>(module->Parent() ? module->Parent()->vbe() : nullptr,
                                               vbext_wt_CodeWindow, codeWindowCaption(module->Parent()))),
      window_(ownWindow_.get()),
      view_(&memory_) {}

CodePane::CodePane(vbe::CodeModule* module, vbe::Window* sharedWindow)
    : module_(module), window_(sharedWindow), view_(&memory_) {}

CodePane::~CodePane() {
  if (VBE* v = vbe()) {
    if (ownWindow_) v->forgetWindow(ownWindow_.get());
    v->forgetPane(this);
  }
}

VBE* CodePane::vbe() const { return module_->Parent() ? module_->Parent()->vbe() : nullptr; }

void CodePane::setView(PaneView* view) {
  PaneView* next = view ? view : &memory_;
  if (next == view_) return;
  // The pane keeps its caret, selection and scrolling whatever shows it: the view taking over starts where the one
  // before left them (a selection set before the module's window opened is where its editor's caret stands).
  const ViewSelection selection = view_->selection();
  const int top = view_->topLine();
  view_ = next;
  next->setTopLine(top);
  next->setSelection(selection);
}

int CodePane::TopLine() const { return view_->topLine(); }

void CodePane::setTopLine(int line) {
  const int last = std::max(1, module_->CountOfLines());
  view_->setTopLine(std::clamp(line, 1, last));
  if (VBE* v = vbe()) emit v->notifier().topLineChanged(this);
}

int CodePane::CountOfVisibleLines() const { return view_->visibleLineCount(); }

CodeSelection CodePane::GetSelection() const {
  ViewSelection s = view_->selection();
  const int count = module_->CountOfLines();
  auto column = [&](int line, int ch) {
    if (line < 1 || line > count) return 1;
    return cp932::columnOfCharIndex(module_->lines().at(line - 1), ch);
  };
  const int last = std::max(1, count);
  s.startLine = std::clamp(s.startLine, 1, last);
  s.endLine = std::clamp(s.endLine, 1, last);
  CodeSelection r{s.startLine, column(s.startLine, s.startChar), s.endLine, column(s.endLine, s.endChar)};
  if (r.endLine < r.startLine || (r.endLine == r.startLine && r.endColumn < r.startColumn)) {
    std::swap(r.startLine, r.endLine);
    std::swap(r.startColumn, r.endColumn);
  }
  return r;
}

void CodePane::GetSelection(int& startLine, int& startColumn, int& endLine, int& endColumn) const {
  const CodeSelection s = GetSelection();
  startLine = s.startLine;
  startColumn = s.startColumn;
  endLine = s.endLine;
  endColumn = s.endColumn;
}

void CodePane::SetSelection(int startLine, int startColumn, int endLine, int endColumn) {
  const int last = std::max(1, module_->CountOfLines());
  if (startLine < 1 || startLine > last || endLine < 1 || endLine > last || startColumn < 1 || endColumn < 1) {
    throw vb::Error(vb::ErrInvalidCall);
  }
  auto charIndex = [&](int line, int column) {
    if (line > module_->CountOfLines()) return 0;
    return cp932::charIndexOfColumn(module_->lines().at(line - 1), column);
  };
  view_->setSelection({startLine, charIndex(startLine, startColumn), endLine, charIndex(endLine, endColumn)});
  if (VBE* v = vbe()) emit v->notifier().selectionChanged(this);
}

void CodePane::Show() {
  window_->setVisible(true);
  view_->show();
  if (VBE* v = vbe()) {
    v->CodePanes().open(this);
    v->setActiveCodePane(this);
    v->setActiveWindow(window_);
  }
}

}  // namespace vbe
