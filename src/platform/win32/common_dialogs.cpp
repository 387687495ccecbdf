#include "platform/win32/common_dialogs.h"

#include "platform/win32/error_sink.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_dialog.h"
#include "platform/win32/window_registry.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>

#include <cmath>
#include <memory>

namespace win32 {

namespace {

QColor toQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
COLORREF toColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

struct FileAnswer {
  QString path;
  int filterIndex = 0;
};

std::optional<FileAnswer> fileAnswer(const QVariant& v) {
  if (v.typeId() == QMetaType::QVariantMap) {
    const QVariantMap m = v.toMap();
    const QString path = m.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) return std::nullopt;
    return FileAnswer{path, m.value(QStringLiteral("filterIndex")).toInt()};
  }
  const QString path = v.toString();
  if (!v.isValid() || path.isEmpty()) return std::nullopt;
  return FileAnswer{path, 0};
}

// The folder a file dialog opens at: the one asked for, else the nearest folder above it that exists, else the home
// folder. A folder that is missing is never filled in as a file name.
QString existingFolder(const QString& asked) {
  if (asked.isEmpty()) return asked;
  QString path = QDir::cleanPath(QFileInfo(asked).absoluteFilePath());
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).path();
    if (up == path) return QDir::homePath();
    path = up;
  }
  return path;
}

bool runFileDialog(OPENFILENAME& ofn, bool save) {
  const QStringList filters = qtNameFilters(ofn.lpstrFilter);
  const QString title = !ofn.lpstrTitle.isEmpty() ? ofn.lpstrTitle
                        : save                     ? QStringLiteral("名前を付けて保存")
                                                   : QStringLiteral("ファイルを開く");
  QString dir = ofn.lpstrInitialDir;
  if (dir.isEmpty() && !ofn.lpstrFile.isEmpty()) dir = QFileInfo(ofn.lpstrFile).absolutePath();
  dir = existingFolder(dir);
  const int index = std::clamp(ofn.nFilterIndex, 1, std::max<int>(1, filters.size()));

  ModalRequest request;
  request.kind = save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile");
  request.caption = title;
  request.owner = ofn.hwndOwner;
  request.detail = {{QStringLiteral("filters"), filters},
                    {QStringLiteral("filterIndex"), index},
                    {QStringLiteral("file"), ofn.lpstrFile},
                    {QStringLiteral("initialDir"), dir},
                    {QStringLiteral("flags"), ofn.Flags}};
  const QVariant answer = runSystemDialog(request, QSize(560, 380), [&]() -> QVariant {
    QFileDialog dialog(dialogParent(ofn.hwndOwner), title, dir);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || !(ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !(ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!filters.isEmpty()) {
      // The row shows each description as written; the pattern list Qt needs stays out of sight.
      dialog.setOption(QFileDialog::HideNameFilterDetails);
      dialog.setNameFilters(filters);
      dialog.selectNameFilter(filters.value(index - 1));
    }
    if (!ofn.lpstrDefExt.isEmpty()) dialog.setDefaultSuffix(ofn.lpstrDefExt);
    if (!ofn.lpstrFile.isEmpty()) dialog.selectFile(QFileInfo(ofn.lpstrFile).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QVariant();
    return QVariantMap{{QStringLiteral("path"), dialog.selectedFiles().constFirst()},
                       {QStringLiteral("filterIndex"), int(filters.indexOf(dialog.selectedNameFilter())) + 1}};
  });
  std::optional<FileAnswer> chosen = fileAnswer(answer);
  if (!chosen) return false;
  QFileInfo info(chosen->path);
  const DWORD flags = save ? (ofn.Flags & ~OFN_FILEMUSTEXIST) : ofn.Flags;
  if ((flags & OFN_FILEMUSTEXIST) && !info.isFile()) {
    reportError(request.kind, QStringLiteral("%1 does not exist").arg(chosen->path));
    return false;
  }
  if ((flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) {
    reportError(request.kind, QStringLiteral("the folder of %1 does not exist").arg(chosen->path));
    return false;
  }
  QString path = info.absoluteFilePath();
  if (save && !ofn.lpstrDefExt.isEmpty() && info.suffix().isEmpty()) path += QLatin1Char('.') + ofn.lpstrDefExt;
  ofn.lpstrFile = path;
  if (chosen->filterIndex > 0) ofn.nFilterIndex = chosen->filterIndex;
  return true;
}

// The family the font list of the dialog shows for a face name: an installed family is found also by one of its
// other names (a Japanese family goes by its English name in the list, "IPAゴシック" by "IPAGothic"). A face not
// installed keeps its name; the desktop then shows the nearest face it has.
QString listedFamily(const QString& face) {
  if (face.isEmpty()) return face;
  // The list read first: the families' other names are known once the installed fonts have been read.
  const QStringList listed = QFontDatabase::families();
  if (!QFontDatabase::hasFamily(face)) return face;
  for (const QString& family : listed)
    if (family.compare(face, Qt::CaseInsensitive) == 0) return family;
  const QString resolved = QFontInfo(QFont(face)).family();
  return listed.contains(resolved, Qt::CaseInsensitive) ? resolved : face;
}

QFont fontOf(const LOGFONT& lf) {
  QFont f(listedFamily(lf.lfFaceName));
  if (lf.lfHeight != 0) f.setPointSizeF(std::abs(lf.lfHeight) * 72.0 / 96.0);
  // Qt's weights are on the same 100 to 900 scale; 0 asks for no weight in particular.
  f.setWeight(lf.lfWeight > 0 ? QFont::Weight(std::clamp(int(lf.lfWeight), 1, 1000)) : QFont::Normal);
  f.setItalic(lf.lfItalic);
  f.setUnderline(lf.lfUnderline);
  f.setStrikeOut(lf.lfStrikeOut);
  return f;
}

// The size list of the font dialog shows only the sizes within [lo, hi], for every face the dialog lists sizes for
// (the rows out of range are hidden, so the dialog's own rows keep their places); the size field takes whole sizes
// in that range.
void limitSizes(QFontDialog& dialog, int lo, int hi) {
  for (QListView* view : dialog.findChildren<QListView*>()) {
    QAbstractItemModel* model = view->model();
    if (!model) continue;
    const auto hide = [model, view, lo, hi] {
      QList<double> sizes;
      for (int r = 0; r < model->rowCount(); ++r) {
        bool ok = false;
        sizes << model->index(r, 0).data().toString().toDouble(&ok);
        if (!ok) return;  // the list of faces or of styles
      }
      for (int r = 0; r < int(sizes.size()); ++r) view->setRowHidden(r, sizes[r] < lo || sizes[r] > hi);
    };
    hide();
    // Connected after the view's own reset, which shows every row again.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, hide);
  }
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    if (edit->validator()) edit->setValidator(new QIntValidator(lo, hi, edit));
}

// The font dialog with size limits: OK with a size outside them (typed into the size field) is refused with the
// system's message, and the dialog stays open with the size field selected for another entry.
class LimitedFontDialog : public QFontDialog {
 public:
  LimitedFontDialog(const QFont& initial, QWidget* parent, int lo, int hi)
      : QFontDialog(initial, parent), lo_(lo), hi_(hi) {
    limitSizes(*this, lo, hi);
  }
  void done(int result) override {
    if (result == QDialog::Accepted && !sizeWithinLimits()) {
      QLineEdit* field = sizeField();
      const HWND self = WindowRegistry::instance().registerWidget(this, QStringLiteral("#32770"));
      MessageBox(self, QStringLiteral("サイズは %1 から %2 ポイントの間で指定してください。").arg(lo_).arg(hi_),
                 windowTitle(), MB_OK | MB_ICONEXCLAMATION);
      if (field) {
        field->setFocus();
        field->selectAll();
      }
      return;
    }
    QFontDialog::done(result);
  }

 private:
  QLineEdit* sizeField() const {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
      if (edit->validator()) return edit;
    return nullptr;
  }
  bool sizeWithinLimits() const {
    double points = currentFont().pointSizeF();
    if (QLineEdit* field = sizeField()) {
      bool ok = false;
      const double typed = field->text().trimmed().toDouble(&ok);
      if (ok) points = typed;
    }
    return points >= lo_ && points <= hi_;
  }
  int lo_, hi_;
};

}  // namespace

QStringList qtNameFilters(const QString& filter) {
  QString normal = filter;
  normal.replace(QChar(0), QLatin1Char('|'));
  QStringList parts = normal.split(QLatin1Char('|'));
  while (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
  }
  return out;
}

bool GetOpenFileName(OPENFILENAME& ofn) { return runFileDialog(ofn, false); }
bool GetSaveFileName(OPENFILENAME& ofn) { return runFileDialog(ofn, true); }

bool ChooseColor(CHOOSECOLOR& cc) {
  QVariantList custom;
  for (COLORREF c : cc.custColors) custom << c;
  const COLORREF initial = (cc.Flags & CC_RGBINIT) ? cc.rgbResult : 0;
  ModalRequest request;
  request.kind = QStringLiteral("Color");
  request.caption = QStringLiteral("色の設定");
  request.owner = cc.hwndOwner;
  request.detail = {{QStringLiteral("color"), initial}, {QStringLiteral("custom"), custom}};
  const QVariant answer = runSystemDialog(request, QSize(450, 330), [&]() -> QVariant {
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, toQColor(cc.custColors[size_t(i)]));
    QColorDialog dialog(toQColor(initial), dialogParent(cc.hwndOwner));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The custom colours go back whatever the answer: one added and then cancelled is still there next time.
    QVariantList back;
    for (int i = 0; i < 16; ++i) back << toColorRef(QColorDialog::customColor(i));
    QVariantMap m{{QStringLiteral("custom"), back}};
    if (accepted) m.insert(QStringLiteral("color"), toColorRef(dialog.selectedColor()));
    return m;
  });
  if (!answer.isValid() || answer.isNull()) return false;
  if (answer.typeId() == QMetaType::QVariantMap) {
    const QVariantMap m = answer.toMap();
    const QVariantList back = m.value(QStringLiteral("custom")).toList();
    for (int i = 0; i < 16 && i < back.size(); ++i) cc.custColors[size_t(i)] = COLORREF(back[i].toUInt());
    if (!m.contains(QStringLiteral("color"))) return false;
    cc.rgbResult = COLORREF(m.value(QStringLiteral("color")).toUInt());
  } else {
    cc.rgbResult = COLORREF(answer.toUInt());
  }
  return true;
}

bool ChooseFont(CHOOSEFONT& cf) {
  const QFont initial = (cf.Flags & CF_INITTOLOGFONTSTRUCT) ? fontOf(cf.lf) : QFont();
  ModalRequest request;
  request.kind = QStringLiteral("Font");
  request.caption = QStringLiteral("フォント");
  request.owner = cf.hwndOwner;
  request.detail = {{QStringLiteral("font"), initial},
                    {QStringLiteral("sizeMin"), cf.nSizeMin},
                    {QStringLiteral("sizeMax"), cf.nSizeMax},
                    {QStringLiteral("flags"), cf.Flags}};
  const bool limited = (cf.Flags & CF_LIMITSIZE) && cf.nSizeMax >= cf.nSizeMin && cf.nSizeMax > 0;
  const QVariant answer = runSystemDialog(request, QSize(430, 360), [&]() -> QVariant {
    std::unique_ptr<QFontDialog> dialog =
        limited ? std::make_unique<LimitedFontDialog>(initial, dialogParent(cf.hwndOwner), int(cf.nSizeMin),
                                                      int(cf.nSizeMax))
                : std::make_unique<QFontDialog>(initial, dialogParent(cf.hwndOwner));
    dialog->setWindowTitle(request.caption);
    if (dialog->exec() != QDialog::Accepted) return QVariant();
    return dialog->selectedFont();
  });
  if (!answer.isValid() || answer.isNull() || answer.typeId() != QMetaType::QFont) return false;
  const QFont f = answer.value<QFont>();
  double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
  // The dialog refuses a size outside the limits; an answer given in its place is held to them all the same.
  if (limited)
    points = std::clamp(points, double(cf.nSizeMin), double(cf.nSizeMax));
  // The face asked for, under the name it was given, when the dialog's answer is that face (named in the list by
  // another of its names).
  const QString asked = cf.lf.lfFaceName;
  const bool sameFace = (cf.Flags & CF_INITTOLOGFONTSTRUCT) && !asked.isEmpty() &&
                        f.family().compare(listedFamily(asked), Qt::CaseInsensitive) == 0;
  cf.lf.lfFaceName = sameFace ? asked : f.family();
  cf.lf.lfHeight = -int(std::lround(points * 96.0 / 72.0));
  cf.lf.lfWeight = int(f.weight());  // the chosen weight as it is: a light or medium face is neither 400 nor 700
  cf.lf.lfItalic = f.italic();
  cf.lf.lfUnderline = f.underline();
  cf.lf.lfStrikeOut = f.strikeOut();
  cf.iPointSize = int(std::lround(points * 10));
  return true;
}

std::optional<QString> SHBrowseForFolder(const BROWSEINFO& bi) {
  ModalRequest request;
  request.kind = QStringLiteral("Folder");
  request.caption = QStringLiteral("フォルダーの参照");
  request.text = bi.lpszTitle;
  request.owner = bi.hwndOwner;
  request.detail = {{QStringLiteral("initialPath"), bi.initialPath}, {QStringLiteral("flags"), bi.ulFlags}};
  const QVariant answer = runSystemDialog(request, QSize(320, 400), [&]() -> QVariant {
    // Without a start folder the dialog opens at the top of the tree with nothing chosen, never in the working
    // folder or the last one visited.
    const QString start = bi.initialPath.isEmpty() ? QDir::rootPath() : bi.initialPath;
    QFileDialog dialog(dialogParent(bi.hwndOwner), bi.lpszTitle, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QVariant();
    const QString dir = dialog.selectedFiles().constFirst();
    return dir.isEmpty() ? QVariant() : QVariant(dir);
  });
  const QString path = answer.toString();
  if (!answer.isValid() || path.isEmpty()) return std::nullopt;
  if ((bi.ulFlags & BIF_RETURNONLYFSDIRS) && !QFileInfo(path).isDir()) {
    reportError(request.kind, QStringLiteral("%1 is not a folder").arg(path));
    return std::nullopt;
  }
  return QFileInfo(path).absoluteFilePath();
}

}  // namespace win32
