// Every way a user runs a dialog's command button, the keyboard in one of the dialog's boxes: a click on the button,
// Enter (the default button), Alt with the button's access letter, Ctrl with the same letter (the dialog's own key,
// heard by its KeyUp), a click on the picture drawn over the button, and a call of the button's click procedure by
// name.
#pragma once

#include "platform/forms/basic_controls.h"
#include "platform/forms/form.h"
#include "support/image_button.h"

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace vyxtest {

enum class ButtonWay { Click, Enter, Alt, Ctrl, Picture, ByName };

// Each way with its description, the letter given as in "Alt+U".
inline std::vector<std::pair<ButtonWay, std::string>> buttonWays(char letter) {
  return {{ButtonWay::Click, "a click on the button"},
          {ButtonWay::Enter, "Enter"},
          {ButtonWay::Alt, std::string("Alt+") + letter},
          {ButtonWay::Ctrl, std::string("Ctrl+") + letter},
          {ButtonWay::Picture, "a click on the picture over the button"},
          {ButtonWay::ByName, "a call by name"}};
}

// Runs the button (its name, "FBt_…") of the dialog the way given, the keyboard in `keys`; false when the button or
// the picture over it is missing.
inline bool runButton(vb::forms::Form& dialog, const QString& button, QWidget* keys, Qt::Key letter, ButtonWay way) {
  switch (way) {
    case ButtonWay::Click: {
      auto* b = dialog.find<vb::forms::CommandButton>(button);
      if (!b) return false;
      QTest::mouseClick(b->widget(), Qt::LeftButton);
      return true;
    }
    case ButtonWay::Enter:
      QTest::keyClick(keys, Qt::Key_Return);
      return true;
    case ButtonWay::Alt:
    case ButtonWay::Ctrl: {
      const Qt::KeyboardModifier mod = way == ButtonWay::Alt ? Qt::AltModifier : Qt::ControlModifier;
      if (way == ButtonWay::Alt) QTest::keyPress(keys, Qt::Key_Alt);
      QTest::keyPress(keys, letter, mod);
      if (QWidget* now = QApplication::focusWidget()) QTest::keyRelease(now, letter, mod);
      return true;
    }
    case ButtonWay::Picture:
      return clickImageButton(dialog, button);
    case ButtonWay::ByName:
      dialog.CallByName(button + QStringLiteral("_Click"));
      return true;
  }
  return false;
}

}  // namespace vyxtest
