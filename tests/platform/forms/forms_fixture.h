// A fixture that gives every test an empty set of loaded forms and the default run-time hooks.
#pragma once

#include "platform/forms/form.h"
#include "platform/win32/timers.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

#include <ostream>
#include <gtest/gtest.h>

namespace vyxtest {

class FormsTest : public testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  static void resetAll() {
    vb::forms::Forms::reset();
    vb::forms::setModalRunner({});
    vb::forms::setPopupRunner({});
    vb::forms::setWindowHandleSource({});
    vb::forms::setUnhandledErrorSink({});
    win32::TimerEngine::reset();
    win32::TimerEngine::useRealClock();
    win32::ModalLoop::setRunner({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// A form whose constructor does nothing: tests add controls and handlers themselves.
class PlainForm : public vb::forms::Form {
 public:
  PlainForm() : Form(QStringLiteral("PlainForm")) {}
};

// A fixture with a plain form loaded at the screen's corner, 9000 x 6000 twips, for the tests of its controls.
class PlainFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    vb::forms::Forms::Register<PlainForm>(QStringLiteral("PlainForm"));
    f = &vb::forms::Forms::Get(QStringLiteral("PlainForm"));
    f->Move(0, 0, 9000, 6000);
  }
  vb::forms::Form* f = nullptr;
};

}  // namespace vyxtest
