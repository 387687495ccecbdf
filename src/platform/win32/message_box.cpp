#include "platform/win32/message_box.h"

#include "platform/win32/error_sink.h"
#include "platform/win32/modal_dialog.h"
#include "platform/win32/sound.h"
#include "platform/win32/window_registry.h"

#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace win32 {

namespace {

std::vector<int> buttonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

QString buttonText(int id) {
  switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("キャンセル");
    case IDABORT: return QStringLiteral("中止(&A)");
    case IDRETRY: return QStringLiteral("再試行(&R)");
    case IDIGNORE: return QStringLiteral("無視(&I)");
    case IDYES: return QStringLiteral("はい(&Y)");
    case IDNO: return QStringLiteral("いいえ(&N)");
    default: return {};
  }
}

QMessageBox::Icon iconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type) {
  const std::vector<int> buttons = buttonsOf(type);
  const size_t defaultIndex = std::min<size_t>((type >> 8) & 0xF, buttons.size() - 1);
  const int defaultAnswer = buttons[defaultIndex];
  const bool hasCancel = std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end();
  const int closeAnswer = hasCancel ? IDCANCEL : (buttons.size() == 1 ? IDOK : defaultAnswer);

  MessageBeep(type);
  ModalRequest request;
  request.kind = QStringLiteral("MessageBox");
  request.caption = caption;
  request.text = text;
  request.owner = owner;
  QVariantList offered;
  for (int b : buttons) offered << b;
  request.detail = {{QStringLiteral("type"), type},
                    {QStringLiteral("buttons"), offered},
                    {QStringLiteral("default"), defaultAnswer}};

  const QVariant answer = runSystemDialog(request, QSize(320, 140), [&]() -> QVariant {
    QWidget* parent = nullptr;
    if (QWidget* w = WindowRegistry::instance().widgetOf(owner)) parent = w->window();
    QMessageBox box(iconOf(type), caption, text, QMessageBox::NoButton, parent);
    std::vector<std::pair<QPushButton*, int>> made;
    for (int id : buttons) {
      const auto role = id == IDCANCEL || id == IDNO ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
      made.emplace_back(box.addButton(buttonText(id), role), id);
    }
    box.setDefaultButton(made[defaultIndex].first);
    for (auto& [button, id] : made)
      if (id == closeAnswer && (hasCancel || buttons.size() == 1)) box.setEscapeButton(button);
    if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    for (auto& [button, id] : made)
      if (box.clickedButton() == button) return id;
    return QVariant();
  });

  if (!answer.isValid() || answer.isNull()) return closeAnswer;
  bool ok = false;
  const int id = answer.toInt(&ok);
  if (!ok || std::find(buttons.begin(), buttons.end(), id) == buttons.end()) {
    reportError(QStringLiteral("MessageBox"),
                QStringLiteral("answer %1 is not one of the box's buttons").arg(answer.toString()));
    return defaultAnswer;
  }
  return id;
}

}  // namespace win32
