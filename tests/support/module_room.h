// A module as large as a module's file may be but for a given room: what is left of the largest file a save writes
// is taken up by a description in the module's header, in kana (two bytes each in code page 932), so the code the
// programmer works on stays small. The file as a save writes it: its header and code lines, each ending in CR LF, in
// code page 932, with the member attribute lines among the code.
#pragma once

#include "platform/scripting/vb_string.h"
#include "platform/vbe/code_module.h"
#include "platform/vbe/exported_source.h"
#include "platform/vbe/vb_component.h"

#include <QString>
#include <QStringList>

namespace vyxtest {

// The bytes of the lines in a code page 932 file, each line ending in CR LF.
inline qint64 fileBytes932(const QStringList& lines) {
  qint64 n = 0;
  for (const QString& l : lines) n += vb::ToCp932(l).size() + 2;
  return n;
}

// The bytes of the module's member attribute lines in its code page 932 file.
inline qint64 attributeBytes932(const vbe::CodeModule& m) {
  qint64 n = 0;
  for (const vbe::AttributeGroup& g : m.attributeGroups()) n += fileBytes932(g.lines);
  return n;
}

// Leaves `room` bytes between the component's file and the largest a save writes.
inline void leaveRoom(vbe::VBComponent& c, qint64 room) {
  const QStringList head{QStringLiteral("Attribute VB_Name = \"%1\"").arg(c.Name()),
                         QStringLiteral("Attribute VB_Description = \"")};
  const qint64 now = fileBytes932(head) + 1 /* the closing quote */ + fileBytes932(c.CodeModule()->lineList()) +
                     attributeBytes932(*c.CodeModule());
  const qint64 fill = vbe::kMaxSourceFileBytes - room - now;
  QString description = QString(fill / 2, QChar(0x3042));  // あ
  if (fill % 2) description += u'x';
  c.source().header = {head[0], head[1] + description + u'"'};
}

// The size of the component's file as a save writes it with `code` for its code lines, after leaveRoom.
inline qint64 savedBytesWith(const vbe::VBComponent& c, const QStringList& code) {
  return fileBytes932(c.source().header) + fileBytes932(code) + attributeBytes932(*c.CodeModule());
}

}  // namespace vyxtest
