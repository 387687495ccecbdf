#include "features/editing/edit_guard.h"

#include "core/services/sub_host.h"
#include "platform/vbe/code_module.h"

#include <exception>

Edit_Guard::~Edit_Guard() {
  if (std::uncaught_exceptions() > exceptions_) {
    restore();
    return;
  }
  try {
    for (const Kept& k : kept_) {
      const vbe::VBComponent* component = k.module->Parent();
      if (component && k.module->revision() != k.revision && !Chk_Cod_Siz(*component, nullptr, QString())) {
        restore();
        return;
      }
    }
  } catch (...) {
    restore();  // what could not be measured is not kept
  }
}

void Edit_Guard::watch(vbe::CodeModule* module) {
  if (!module) return;
  for (const Kept& k : kept_)
    if (k.module == module) return;
  kept_.push_back({module, module->lines(), module->attributeGroups(), module->revision()});
}

void Edit_Guard::restore() noexcept {
  for (const Kept& k : kept_) {
    try {
      // Only the changed stretch is written back, through the host, so its panes show the lines as they were.
      const vbe::CodeLines now = k.module->lines();
      const vbe::CodeLines& was = k.lines;
      if (now != was) {
        qsizetype head = 0;
        while (head < now.size() && head < was.size() && now.at(head) == was.at(head)) ++head;
        qsizetype tail = 0;
        while (tail < now.size() - head && tail < was.size() - head &&
               now.at(now.size() - 1 - tail) == was.at(was.size() - 1 - tail))
          ++tail;
        const int removeCount = int(now.size() - head - tail);
        const QStringList back = was.toList().mid(head, was.size() - head - tail);
        if (removeCount > 0) k.module->DeleteLines(int(head) + 1, removeCount);
        if (!back.isEmpty()) k.module->InsertLines(int(head) + 1, back.join(QStringLiteral("\r\n")));
      }
      // The member attribute lines went with the lines of their members, and lines written back bring none: with
      // every line as it was, so are they where they stood.
      k.module->attributeGroups() = k.attributes;
    } catch (...) {
      // Nothing more can be done from an error path; the host's undo still holds the change.
    }
  }
}
