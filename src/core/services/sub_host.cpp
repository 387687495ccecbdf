#include "core/services/sub_host.h"

#include "core/services/mod_main.h"

QString Set_Pro_Nam() {
  const QString& id = Mod_Main::MMn_ProID;
  if (id.isEmpty()) return {};
  switch (id.back().unicode()) {
    case u'6': return QStringLiteral(" Trevik for Visual Basic 6.0 ");
    case u'5': return QStringLiteral(" Trevik for Visual Basic 5.0 ");
    case u's': return QStringLiteral(" Trevik for Access VBA ");
    case u'l': return QStringLiteral(" Trevik for Excel VBA ");
    case u'd': return QStringLiteral(" Trevik for Word VBA ");
    default: return {};
  }
}
