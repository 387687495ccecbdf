#include "hosts/vb6/vb6_values.h"

#include "core/services/error_routine.h"
#include "platform/scripting/vb_error.h"
#include "platform/vb6designer/vb_form.h"

namespace hosts::vb6 {

QVariant propValue(vb6designer::VBControl* control, const char* name) {
  if (!control) throw vb::Error(vb::ErrObjectNotSet);
  return control->Properties().Item(QString::fromLatin1(name)).Value();
}

std::optional<QVariant> prop(vb6designer::VBControl* control, const char* name) {
  if (!control) return std::nullopt;
  QVariant v;
  if (Ign_Err([&] { v = propValue(control, name); }) != 0) return std::nullopt;
  return v;
}

QString vbText(const std::optional<QVariant>& value) {
  if (!value || !value->isValid()) return {};
  switch (value->typeId()) {
    case QMetaType::Bool:
      return value->toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(double(float(value->toDouble())), 'g', 7);
    default:
      return value->toString();
  }
}

}  // namespace hosts::vb6
