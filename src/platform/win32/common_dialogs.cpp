#include "platform/win32/common_dialogs.h"

#include "platform/win32/desktop_owner.h"
#include "platform/win32/error_sink.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_dialog.h"
#include "platform/win32/window_registry.h"

#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace win32 {

namespace {

// The system's dialog boxes have a caption and a close box, and no minimise or maximise box: the window manager is
// told so before the dialog first shows.
void frameAsDialogBox(QDialog& dialog) { offerBoxes(&dialog, false, false); }

// The cells of the file and folder lists as the system's dialogs show them on a Japanese desktop: a folder's kind
// "ファイル フォルダー", a file's named by its extension ("TXT ファイル"; "ファイル" without one), as the system names
// a type it has no name of its own for; a file's size in whole kilobytes rounded up ("0 KB", "1 KB", "1,234 KB"), a
// folder's left empty; the date to the minute ("2026/12/16 9:05"); the columns' titles 名前, サイズ, 種類, 更新日時. The
// names and everything else come from the toolkit's list as they are.
class SystemCells : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  enum Column { kName = 0, kSize = 1, kKind = 2, kDate = 3 };

  static QString kindOf(const QFileInfo& info) {
    if (info.isDir()) return QStringLiteral("ファイル フォルダー");
    const QString extension = info.suffix();
    return extension.isEmpty() ? QStringLiteral("ファイル") : extension.toUpper() + QStringLiteral(" ファイル");
  }
  static QString sizeOf(qint64 bytes) {
    const qint64 kilobytes = bytes / 1024 + (bytes % 1024 ? 1 : 0);
    QString digits = QString::number(kilobytes);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return digits + QStringLiteral(" KB");
  }
  static QString dateOf(const QDateTime& when) {
    return when.isValid() ? when.toString(QStringLiteral("yyyy/MM/dd H:mm")) : QString();
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      switch (section) {
        case kName: return QStringLiteral("名前");
        case kSize: return QStringLiteral("サイズ");
        case kKind: return QStringLiteral("種類");
        case kDate: return QStringLiteral("更新日時");
        default: break;
      }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == kName)
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
      case kSize: return info.isDir() ? QString() : sizeOf(files->size(source));
      case kKind: return kindOf(info);
      case kDate: return dateOf(files->lastModified(source));
      default: return QIdentityProxyModel::data(index, role);
    }
  }
};

// The dialog's lists show their cells as the system's do. Given before a file is selected in the lists and before
// their columns are laid out: the lists start anew with the cells.
void showCellsAsTheSystem(QFileDialog& dialog) { dialog.setProxyModel(new SystemCells(&dialog)); }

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
    frameAsDialogBox(dialog);
    showCellsAsTheSystem(dialog);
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
  if (!QFontDatabase::hasFamily(face)) {
    // A face this desktop has no font of is shown as the face standing in for it, where the forms put one.
    for (const QString& standIn : QFont::substitutes(face))
      for (const QString& family : listed)
        if (family.compare(standIn, Qt::CaseInsensitive) == 0) return family;
    return face;
  }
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

// The four styles the font dialog offers for every face, as the system names them, with their weight and slant. A
// face that lacks one of them is drawn in it by the desktop (emboldened or slanted).
struct BasicStyle {
  const char* name;
  int weight;
  bool italic;
};
constexpr BasicStyle kBasicStyles[] = {
    {"標準", 400, false}, {"斜体", 400, true}, {"太字", 700, false}, {"太字 斜体", 700, true}};

bool isBasicWeight(int weight) { return weight == 400 || weight == 700; }

// The font dialog. Its style list offers the four basic styles for every face, then the face's own styles of any other
// weight (a light or a medium face) under their own names. OK with a size outside the limits (typed into the size
// field) is refused with the system's message, and the dialog stays open with the size field selected for another
// entry.
class FontDialog : public QFontDialog {
 public:
  FontDialog(const QFont& initial, QWidget* parent, std::optional<std::pair<int, int>> limits)
      : QFontDialog(initial, parent), limits_(limits) {
    if (limits_) limitSizes(*this, limits_->first, limits_->second);
    takeOverStyles(initial);
  }

  // The font chosen, in the style chosen from the list.
  QFont chosenFont() const { return styled(selectedFont()); }

  void done(int result) override {
    if (pending_) syncWithFace();
    if (result == QDialog::Accepted && limits_ && !sizeWithinLimits()) {
      QLineEdit* field = sizeField();
      const HWND self = WindowRegistry::instance().registerWidget(this, QStringLiteral("#32770"));
      MessageBox(self,
                 QStringLiteral("サイズは %1 から %2 ポイントの間で指定してください。")
                     .arg(limits_->first)
                     .arg(limits_->second),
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
    return points >= limits_->first && points <= limits_->second;
  }

  // Qt's own style field and list give way to the dialog's: the list of the four basic styles and the face's other
  // weights, in the same places. Qt's list is kept out of sight, set to the face's own style nearest the one chosen,
  // so that the sizes and the sample follow the face as they do in Qt's dialog.
  void takeOverStyles(const QFont& initial) {
    const QList<QListView*> lists = findChildren<QListView*>(Qt::FindDirectChildrenOnly);
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    if (lists.size() < 3 || edits.size() < 3) return;
    faces_ = lists[0];
    qtStyles_ = lists[1];
    for (QLineEdit* edit : findChildren<QLineEdit*>())
      if (!edits.contains(edit)) sample_ = edit;
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid || !sample_ || grid->indexOf(qtStyles_) < 0 || grid->indexOf(edits[1]) < 0) return;

    styleEdit_ = new QLineEdit(this);
    styleEdit_->setReadOnly(true);
    styles_ = new QListWidget(this);
    styles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto replace = [grid](QWidget* old, QWidget* by) {
      int row = 0, column = 0, rows = 1, columns = 1;
      grid->getItemPosition(grid->indexOf(old), &row, &column, &rows, &columns);
      by->setSizePolicy(old->sizePolicy());
      by->setMinimumSize(old->minimumSize());
      by->setFocusPolicy(old->focusPolicy());
      grid->addWidget(by, row, column, rows, columns);
      old->hide();
    };
    replace(edits[1], styleEdit_);
    replace(qtStyles_, styles_);
    for (QLabel* label : findChildren<QLabel*>())
      if (label->buddy() == qtStyles_ || label->buddy() == edits[1]) label->setBuddy(styles_);
    // Qt's own field and list leave the window for a holder never shown, so that nothing in the window (a click, a
    // key, an access key) reaches them; the holder goes when the dialog has gone.
    auto* holder = new QWidget;
    edits[1]->setParent(holder);
    qtStyles_->setParent(holder);
    QObject::connect(this, &QObject::destroyed, holder, [holder] { delete holder; });
    setTabOrder(faces_, styleEdit_);
    setTabOrder(styleEdit_, styles_);
    setTabOrder(styles_, edits[2]);

    choiceWeight_ = initial.weight();
    choiceItalic_ = initial.italic();
    choice_ = nameFor(choiceWeight_, choiceItalic_);
    fill();
    apply();

    QObject::connect(styles_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (filling_ || row < 0) return;
      QListWidgetItem* item = styles_->item(row);
      choice_ = item->text();
      choiceWeight_ = item->data(kWeight).toInt();
      choiceItalic_ = item->data(kItalic).toBool();
      apply();
    });
    // Another face: Qt fills its style list anew; the dialog's follows once Qt is done with the face.
    QObject::connect(qtStyles_->model(), &QAbstractItemModel::modelReset, this, [this] {
      if (pending_) return;
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        if (pending_) syncWithFace();
      });
    });
    QObject::connect(faces_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this] { syncWithFace(); });
    // A style set in Qt's own list by other means than the dialog's (a font set on the dialog) is the dialog's choice.
    QObject::connect(qtStyles_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current) {
                       if (driving_ || pending_ || !current.isValid()) return;
                       const QString style = current.data().toString();
                       const QString face = currentFace();
                       const int weight = QFontDatabase::weight(face, style);
                       const bool italic = QFontDatabase::italic(face, style);
                       choice_ = isBasicWeight(weight) ? nameFor(weight, italic) : style;
                       choiceWeight_ = weight;
                       choiceItalic_ = italic;
                       select();
                       fixSample();
                     });
    QObject::connect(this, &QFontDialog::currentFontChanged, this, [this] { fixSample(); });
  }

  QString currentFace() const { return faces_ ? faces_->currentIndex().data().toString() : QString(); }

  // The face's own styles of weights other than the basic ones, each once.
  QStringList otherWeights(const QString& face) const {
    QStringList out;
    for (const QString& style : QFontDatabase::styles(face)) {
      const int weight = QFontDatabase::weight(face, style);
      if (weight > 0 && !isBasicWeight(weight) && !out.contains(style)) out << style;
    }
    return out;
  }

  // The name in the list of a weight and slant: the face's own style of that exact weight when it is not a basic
  // one, else the basic style (bold from semibold up).
  QString nameFor(int weight, bool italic) const {
    const QString face = currentFace();
    for (const QString& style : otherWeights(face))
      if (QFontDatabase::weight(face, style) == weight && QFontDatabase::italic(face, style) == italic) return style;
    const bool bold = weight >= 600;
    for (const BasicStyle& b : kBasicStyles)
      if ((b.weight == 700) == bold && b.italic == italic) return QString::fromUtf8(b.name);
    return QString::fromUtf8(kBasicStyles[0].name);
  }

  void fill() {
    filling_ = true;
    styles_->clear();
    for (const BasicStyle& b : kBasicStyles) {
      auto* item = new QListWidgetItem(QString::fromUtf8(b.name), styles_);
      item->setData(kWeight, b.weight);
      item->setData(kItalic, b.italic);
      item->setData(kBasic, true);
    }
    const QString face = currentFace();
    for (const QString& style : otherWeights(face)) {
      auto* item = new QListWidgetItem(style, styles_);
      item->setData(kWeight, QFontDatabase::weight(face, style));
      item->setData(kItalic, QFontDatabase::italic(face, style));
      item->setData(kBasic, false);
    }
    filling_ = false;
  }

  // The list's current row and the field above it show the choice.
  void select() {
    filling_ = true;
    const QList<QListWidgetItem*> found = styles_->findItems(choice_, Qt::MatchExactly);
    if (!found.isEmpty()) styles_->setCurrentItem(found.first());
    filling_ = false;
    styleEdit_->setText(choice_);
  }

  // The face changed: the list holds its styles; the choice stays, a weight the face lacks giving way to the basic
  // style nearest it.
  void syncWithFace() {
    pending_ = false;
    if (!styles_) return;
    fill();
    if (styles_->findItems(choice_, Qt::MatchExactly).isEmpty()) choice_ = nameFor(choiceWeight_, choiceItalic_);
    apply();
  }

  // Qt's list is set to the face's own style nearest the choice; the sample is drawn in the choice.
  void apply() {
    select();
    const QList<QListWidgetItem*> found = styles_->findItems(choice_, Qt::MatchExactly);
    const bool basic = !found.isEmpty() && found.first()->data(kBasic).toBool();
    const QString face = currentFace();
    QString real = basic ? QString() : choice_;
    if (basic) {
      int best = -1;
      for (const QString& style : QFontDatabase::styles(face)) {
        const int distance = std::abs(QFontDatabase::weight(face, style) - choiceWeight_) +
                             (QFontDatabase::italic(face, style) != choiceItalic_ ? 1000 : 0);
        if (best < 0 || distance < best) {
          best = distance;
          real = style;
        }
      }
    }
    QAbstractItemModel* model = qtStyles_->model();
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->index(r, 0).data().toString() == real) {
        driving_ = true;
        qtStyles_->setCurrentIndex(model->index(r, 0));
        driving_ = false;
        break;
      }
    fixSample();
  }

  bool basicChoice() const {
    for (const BasicStyle& b : kBasicStyles)
      if (choice_ == QString::fromUtf8(b.name)) return true;
    return false;
  }

  QFont styled(QFont f) const {
    if (!styles_ || !basicChoice()) return f;
    f.setStyleName(QString());
    f.setWeight(QFont::Weight(choiceWeight_));
    f.setItalic(choiceItalic_);
    return f;
  }

  void fixSample() {
    if (!sample_) return;
    const QFont f = styled(sample_->font());
    if (f != sample_->font()) sample_->setFont(f);
  }

  static constexpr int kWeight = Qt::UserRole;
  static constexpr int kItalic = Qt::UserRole + 1;
  static constexpr int kBasic = Qt::UserRole + 2;

  std::optional<std::pair<int, int>> limits_;
  QListView* faces_ = nullptr;
  QListView* qtStyles_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QLineEdit* styleEdit_ = nullptr;
  QListWidget* styles_ = nullptr;
  QString choice_;
  int choiceWeight_ = 400;
  bool choiceItalic_ = false;
  bool filling_ = false;
  bool driving_ = false;
  bool pending_ = false;
};

// Enter in the folder dialog's list chooses, as the system's folder dialog does: the folder selected there, or the
// folder shown when none is; the toolkit's list would open the selected folder instead and leave the dialog up.
class EnterChoosesFolder : public QObject {
 public:
  explicit EnterChoosesFolder(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
    for (const char* name : {"treeView", "listView"})
      if (auto* list = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(name))) list->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    QMetaObject::invokeMethod(&dialog_, "accept");  // the dialog's own OK, as its choose button gives it
    return true;
  }

 private:
  QFileDialog& dialog_;
};

// The caller's prompt as a text above everything else in the folder dialog, the window's title staying the
// system's own.
void showPromptAbove(QFileDialog& dialog, const QString& prompt) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid || prompt.isEmpty()) return;
  struct Placed {
    QLayoutItem* item;
    int row, column, rows, columns;
  };
  std::vector<Placed> placed;
  for (int i = grid->count() - 1; i >= 0; --i) {
    Placed p{nullptr, 0, 0, 1, 1};
    grid->getItemPosition(i, &p.row, &p.column, &p.rows, &p.columns);
    p.item = grid->takeAt(i);
    placed.push_back(p);
  }
  for (int row = grid->rowCount() - 1; row >= 0; --row) grid->setRowStretch(row + 1, grid->rowStretch(row));
  grid->setRowStretch(0, 0);
  for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
  auto* label = new QLabel(prompt, &dialog);
  label->setObjectName(QStringLiteral("prompt"));
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  grid->addWidget(label, 0, 0, 1, std::max(1, grid->columnCount()));
}

}  // namespace

QStringList qtNameFilters(const QString& filter) {
  QString normal = filter;
  normal.replace(QChar(0), QLatin1Char('|'));
  QStringList parts = normal.split(QLatin1Char('|'));
  while (!parts.isEmpty() && parts.constLast().isEmpty()) parts.removeLast();
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "*.*" matches every name, with an extension or without one.
    for (QString& p : patterns) p = p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed();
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
    dialog.setWindowTitle(request.caption);
    frameAsDialogBox(dialog);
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
    FontDialog dialog(initial, dialogParent(cf.hwndOwner),
                      limited ? std::optional(std::pair(int(cf.nSizeMin), int(cf.nSizeMax))) : std::nullopt);
    dialog.setWindowTitle(request.caption);
    frameAsDialogBox(dialog);
    // The font dialog keeps the size its contents take: the user cannot size it.
    dialog.setFixedSize(dialog.sizeHint());
    if (dialog.exec() != QDialog::Accepted) return QVariant();
    return dialog.chosenFont();
  });
  if (!answer.isValid() || answer.isNull() || answer.typeId() != QMetaType::QFont) return false;
  const QFont f = answer.value<QFont>();
  double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
  // The dialog refuses a size outside the limits; an answer given in its place is held to them all the same.
  if (limited)
    points = std::clamp(points, double(cf.nSizeMin), double(cf.nSizeMax));
  // The face asked for, under the name it was given, when the dialog's answer is that face (named in the list by
  // another of its names, or the face standing in for it).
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
    // Without a start folder, or with one that does not exist, the dialog opens at the top of the tree, the user's
    // desktop (the home folder where there is none, the file system's root where neither is), with nothing chosen:
    // never in the working folder or the last one visited.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString top = QFileInfo(desktop).isDir()           ? desktop
                        : QFileInfo(QDir::homePath()).isDir() ? QDir::homePath()
                                                              : QDir::rootPath();
    const QString start = QFileInfo(bi.initialPath).isDir() ? bi.initialPath : top;
    QFileDialog dialog(dialogParent(bi.hwndOwner), request.caption, start);
    frameAsDialogBox(dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    showCellsAsTheSystem(dialog);
    // Every column of the folder list shows whole: the size, kind and date take what their texts need, the name
    // the rest of a dialog wide enough for them all.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
      QHeaderView* header = list->header();
      header->setStretchLastSection(false);
      header->setSectionResizeMode(0, QHeaderView::Stretch);
      for (int i = 1; i < header->count(); ++i) header->setSectionResizeMode(i, QHeaderView::ResizeToContents);
      constexpr int kFolderDialogWidth = 640;
      dialog.resize(std::max(dialog.sizeHint().width(), kFolderDialogWidth), dialog.sizeHint().height());
    }
    showPromptAbove(dialog, bi.lpszTitle);
    new EnterChoosesFolder(dialog);
    // A new folder is made from the dialog in its new style only.
    if (!(bi.ulFlags & BIF_NEWDIALOGSTYLE))
      if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) newFolder->hide();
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
