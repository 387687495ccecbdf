#include "host/ide/designer_properties.h"

#include "platform/access/access_application.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"
#include "platform/vbe/designer.h"
#include "platform/vbe/vb_component.h"

namespace host {

namespace {
// The Access booleans that are True unless the export says otherwise.
bool trueByDefault(const QString& property) {
  static const QStringList names = {
      QStringLiteral("AllowAdditions"),    QStringLiteral("AllowDeletions"),  QStringLiteral("AllowDesignChanges"),
      QStringLiteral("AllowEdits"),        QStringLiteral("AllowFilters"),    QStringLiteral("AutoExpand"),
      QStringLiteral("AutoResize"),        QStringLiteral("CloseButton"),     QStringLiteral("ControlBox"),
      QStringLiteral("DividingLines"),     QStringLiteral("Enabled"),         QStringLiteral("Moveable"),
      QStringLiteral("NavigationButtons"), QStringLiteral("RecordSelectors"), QStringLiteral("ShortcutMenu"),
      QStringLiteral("TabStop"),           QStringLiteral("Visible"),         QStringLiteral("AllowFormView"),
      QStringLiteral("AllowDatasheetView"), QStringLiteral("AllowPivotTableView"), QStringLiteral("AllowPivotChartView"),
      QStringLiteral("AllowLayoutView"),   QStringLiteral("AllowAutoCorrect"),
  };
  return names.contains(property, Qt::CaseInsensitive);
}
}  // namespace

QString displayPropertyValue(const QString& property, const QString& stored, bool access) {
  const QString v = stored.trimmed();
  if (v.compare(QLatin1String("NotDefault"), Qt::CaseInsensitive) == 0)
    return trueByDefault(property) ? QStringLiteral("False") : QStringLiteral("True");
  if (!v.startsWith(u'"')) {
    const int quote = int(v.indexOf(u'\''));
    if (quote > 0) {
      const QString note = v.mid(quote + 1).trimmed();
      if (note.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return QStringLiteral("True");
      if (note.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return QStringLiteral("False");
    }
  }
  return access ? vbe::unescapeAccessText(vbe::unquoteAccessValue(stored)) : vbe::unquotePropertyValue(stored);
}

QString writeDesignerProperty(vbe::VBComponent* component, const QString& controlName, int index,
                              const QString& property, const QString& value) {
  if (controlName.isEmpty()) return QStringLiteral("フォームのプロパティはここでは変更できません");
  try {
    if (component->Type() == vbe::vbext_ct_Document) {
      msaccess::DesignObject object(component, component->Name().startsWith(QLatin1String("Report_")));
      object.Item(controlName)->setProperty(property, value);
    } else {
      vb6designer::VBForm form(component);
      form.VBControls().Item(controlName, index)->Properties().Item(property).setValue(value);
    }
  } catch (const vb::Error& e) {
    return e.description().isEmpty() ? vb::Error::standardDescription(e.number()) : e.description();
  }
  return QString();
}

}  // namespace host
