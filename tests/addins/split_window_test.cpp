// Ctrl+W in a code window, typed into either pane: the add-in's key map splits the window, and removes the split
// again from the pane that has the caret, the upper one included.
#include "host_fixture.h"

#include "platform/win32/timers.h"

#include <QPointer>
#include <QTextBlock>

#include <vector>

namespace {

struct Edition {
  const char* name;
  host::Flavour flavour;
  const char* library;
  const char* module;
};

const Edition kEditions[] = {
    {"Access", host::Flavour::Access, VYX_ADDIN_ACS, "modCommon"},
    {"Vb6", host::Flavour::Vb6, VYX_ADDIN_VB6, "modMain"},
};

class CodeWindowSplit : public addintest::HostTest, public testing::WithParamInterface<Edition> {
 protected:
  CodeWindowSplit() : HostTest(GetParam().flavour) {}
  std::vector<vbe::CodePane*> panesOf(vbe::CodeModule* m) const {
    std::vector<vbe::CodePane*> out;
    for (vbe::CodePane* p : window->vbe().CodePanes())
      if (p->CodeModule() == m) out.push_back(p);
    return out;
  }
};

// Ctrl+W with the caret in the upper pane: the split goes, the IDE keeps running, and the window's one pane has the
// keyboard, shows the line the caret was on and is the IDE's active pane.
TEST_P(CodeWindowSplit, CtrlWInTheUpperPaneRemovesTheSplit) {
  const Edition& edition = GetParam();
  const QString error = connectLibrary(QString::fromUtf8(edition.library));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  vbe::VBComponent* comp = window->project()->VBComponents().Item(QString::fromUtf8(edition.module));
  ASSERT_TRUE(comp);
  vbe::CodeModule* m = comp->CodeModule();
  host::CodeEditor* editor = clickIntoCode(comp);
  host::CodeWindow* cw = window->codeWindow(comp);
  ASSERT_TRUE(cw);

  QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_TRUE(cw->isSplit());
  ASSERT_EQ(panesOf(m).size(), 2u);
  vbe::CodePane* upperPane = m->existingSecondPane();
  ASSERT_TRUE(upperPane);
  QPointer<host::CodeEditor> upper = dynamic_cast<host::CodeEditor*>(upperPane->view());
  ASSERT_TRUE(upper);
  ASSERT_NE(upper.data(), editor);
  ASSERT_LT(upper->mapTo(cw, QPoint(0, 0)).y(), editor->mapTo(cw, QPoint(0, 0)).y()) << "the second pane is not the upper one";

  // A click on the upper pane's second line shown, and the focus timer's tick.
  const QTextBlock second = upper->document()->findBlockByNumber(upperPane->TopLine());
  ASSERT_TRUE(second.isValid());
  QApplication::setActiveWindow(window.get());
  QTest::mouseClick(upper->viewport(), Qt::LeftButton, {}, upper->cursorRect(QTextCursor(second)).center());
  win32::TimerEngine::advance(1100);
  QCoreApplication::processEvents();
  ASSERT_EQ(window->focusWidget(), upper.data());
  ASSERT_EQ(window->vbe().ActiveCodePane(), upperPane);

  QTest::keyClick(upper, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(cw->isSplit());
  EXPECT_EQ(panesOf(m).size(), 1u);
  EXPECT_FALSE(m->existingSecondPane());
  EXPECT_EQ(window->vbe().ActiveCodePane(), m->CodePane());
  EXPECT_EQ(window->focusWidget(), editor);
  EXPECT_TRUE(editor->isVisible());
  // The pane left shows the line clicked in the upper pane, with the caret and the caret's bookmark on it.
  const int clicked = second.blockNumber() + 1;
  int sl = 0, sc = 0, el = 0, ec = 0;
  m->CodePane()->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(sl, clicked);
  EXPECT_EQ(editor->bookmarks(), QList<int>{clicked});
  // The removed pane is gone once its key is over.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(upper) << "the removed pane lives on";
  // The window splits again.
  QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(cw->isSplit());
  EXPECT_EQ(panesOf(m).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Editions, CodeWindowSplit, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) { return std::string(info.param.name); });

}  // namespace
