// The code of one component as the host's CodeModule shows it: 1-based lines without the exported file's header
// and attribute lines, with the host's procedure segmentation and line editing.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vbe/code_lines.h"
#include "platform/vbe/proc_segmenter.h"
#include "platform/vbe/vbe_types.h"

namespace vbe {

class VBComponent;
class CodePane;
class VBE;

// Attribute lines that stood among the code lines of an exported file (member attributes such as
// "Attribute Value.VB_UserMemId = 0"), kept with the code line they follow so that saving puts them back.
struct AttributeGroup {
  int afterLine = 0;  // the code line they follow (0 = before the first line); moved along by edits
  QStringList lines;  // as read
};

class CodeModule {
 public:
  explicit CodeModule(VBComponent* parent, QStringList lines = {});
  ~CodeModule();
  CodeModule(const CodeModule&) = delete;
  CodeModule& operator=(const CodeModule&) = delete;

  VBComponent* Parent() const { return parent_; }
  QString Name() const;

  int CountOfLines() const { return int(lines_.size()); }
  int CountOfDeclarationLines() const;
  // Lines start .. start+count-1 joined by CR LF; lines past the end are left out. vb::Error 5 for start < 1 or
  // count < 0.
  QString Lines(int startLine, int count) const;
  // The name of the procedure whose range holds the line, and its kind; "" (kind 0) in the declarations section.
  // vb::Error 5 when the line lies outside 1..CountOfLines (line 1 of an empty module, the line its pane shows, is
  // in the declarations section).
  QString ProcOfLine(int line, int* kind = nullptr) const;
  QString ProcOfLine(int line, int& kind) const { return ProcOfLine(line, &kind); }
  // The range of a procedure, or of an API declaration (kind 0: its Declare statement, which lies in the
  // declarations section). vb::Error 35 for a name and kind that name neither (names compare without regard to
  // case; "%Declare" names nothing); vb::Error 5 for a kind outside 0..3.
  int ProcStartLine(const QString& procName, int kind) const;
  int ProcBodyLine(const QString& procName, int kind) const;
  int ProcCountLines(const QString& procName, int kind) const;
  // The three above in one lookup: the range they read, with the same errors.
  const ProcRange& ProcRangeOf(const QString& procName, int kind) const { return findProc(procName, kind); }

  // Inserts the text (CR LF, LF or CR separate lines) before the line; line may be CountOfLines + 1.
  void InsertLines(int line, const QString& text);
  void DeleteLines(int startLine, int count = 1);
  // Replaces one line; a text with line breaks replaces it by several lines.
  void ReplaceLine(int line, const QString& text);
  // Searches from the start position to the end position (endLine/endColumn < 1: to the end of the module/line).
  // Columns are code page 932 byte columns. On a match the four positions are set to the match (end column just
  // after it) and the result is true. patternSearch takes *, ?, #, [list] and [!list] within one line.
  bool Find(const QString& target, int& startLine, int& startColumn, int& endLine, int& endColumn,
            bool wholeWord = false, bool matchCase = false, bool patternSearch = false) const;

  // The component's code pane; created on first use (in a project of a VBE it is listed in VBE::CodePanes). In a
  // split window, the one of its two panes that was active last.
  vbe::CodePane* CodePane();
  // The window's first pane (the only one unless the window is split), when it exists.
  vbe::CodePane* existingCodePane() const { return pane_.get(); }
  // A split window's second pane: opened with the split (listed in VBE::CodePanes after the first), closed with it.
  vbe::CodePane* openSecondPane();
  void closeSecondPane();
  vbe::CodePane* existingSecondPane() const { return second_.get(); }
  // The VBE tells the module which of its panes became the active one.
  void paneActivated(vbe::CodePane* pane) { lastActive_ = pane; }

  // Everything below serves the host program, the loader and change detection.
  const CodeLines& lines() const { return lines_; }
  QStringList lineList() const { return lines_.toList(); }
  // Replaces the whole text without notifications (loading).
  void setLineList(CodeLines lines);
  // Grows by one with every change; the analysis compares it to see whether a module changed.
  quint64 revision() const { return revision_; }
  // Computed on first use after a change; the reference holds until the next edit.
  const Segmentation& segmentation() const;
  // The line (1-based) the user is typing on in the code window and has not left yet, with the text it had when
  // the typing on it began. Until the line is committed (the caret leaves it, Enter, a write through the model)
  // the procedure structure (ProcOfLine, ProcStartLine, ProcBodyLine, ProcCountLines, CountOfDeclarationLines)
  // reads that text for it, as the IDE's does: a header being typed makes no procedure yet. Lines and Find read
  // what is typed. Lines inserted or deleted above move the held line along; deleting it commits it.
  void holdLine(int line, const QString& committedText);
  void commitLine() { holdLine(0, QString()); }
  int heldLine() const { return heldLine_; }
  std::vector<AttributeGroup>& attributeGroups() { return attributes_; }
  const std::vector<AttributeGroup>& attributeGroups() const { return attributes_; }
  // Called when the pane is closed and forgotten by the VBE.
  void closePane();

 private:
  const ProcRange& findProc(const QString& procName, int kind) const;
  void checkLine(int line, int last) const;
  void changed();
  VBE* vbe() const;

  VBComponent* parent_;
  CodeLines lines_;
  std::vector<AttributeGroup> attributes_;
  quint64 revision_ = 0;
  int heldLine_ = 0;     // 0: none
  QString heldText_;     // the held line's committed text
  mutable std::optional<Segmentation> segmentation_;
  mutable QHash<QString, int> procIndex_;  // folded name + kind digit -> index into the procedures
  std::unique_ptr<vbe::CodePane> pane_;
  std::unique_ptr<vbe::CodePane> second_;  // after pane_: goes first, as it uses pane_'s window
  vbe::CodePane* lastActive_ = nullptr;
};

// "Attribute <member>.<name> = ...": an attribute line that belongs to a member of the module.
bool isMemberAttributeLine(const QString& line);

// Splits a text at CR LF, LF or CR into lines, as InsertLines does.
QStringList splitCodeLines(const QString& text);

}  // namespace vbe
