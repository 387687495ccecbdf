/*
 * Shows the edition's picture while the add-in starts and runs the preparation during the first
 * activation. The constructor builds the controls and connects the events, and Form_Load picks the
 * picture by MMn_ProID and places the window. Run_First_Act then does the preparation and starts
 * the timer, whose ticks close the window. A failed preparation leaves its text in MMn_StaEr,
 * while a thrown error is kept in pendingError.
 */
#include "connect/frm_start.h"

#include "connect/con_state.h"
#include "connect/startup.h"
#include "core/services/error_routine.h"
#include "core/services/mod_main.h"
#include "ui/framework/feature_registry.h"
#include "platform/forms/basic_controls.h"
#include "platform/forms/picture_box.h"
#include "platform/win32/timers.h"
#include "platform/win32/window_registry.h"
#include "ui/framework/frm_shared.h"
#include "ui/framework/mod_apidf.h"
#include "ui/framework/mod_entry.h"
#include "ui/framework/mod_form.h"

#include <QFont>
#include <QPainter>

using namespace vb::forms;

namespace {
const QString kName = QStringLiteral("Frm_Start");
constexpr int kPictureWidth = 5100;   // twips
constexpr int kPictureHeight = 1920;

struct EditionPicture {
  const char* control;
  const char* edition;
  const char* title;
  QRgb colour;
};
// An edition needs a row here to have a picture: the second column is compared with MMn_ProID, and
// the first names the control that holds the image. For an identifier without a row, pictureOf
// returns a null image.
const EditionPicture kPictures[] = {
    {"FIm_VB6", "VyxVB6", "Vyx/VB6", qRgb(40, 70, 140)},
    {"FIm_Acs", "VyxAcs", "Vyx/Access", qRgb(150, 30, 40)},
    {"FIm_Exl", "VyxExl", "Vyx/Excel", qRgb(20, 110, 60)},
    {"FIm_Wrd", "VyxWrd", "Vyx/Word", qRgb(30, 80, 170)},
};
}  // namespace

QImage Frm_Start::pictureOf(const QString& editionId) {
  for (const EditionPicture& p : kPictures) {
    if (editionId != QLatin1String(p.edition)) continue;
    // At 15 twips to the pixel the image is 5100 / 15 = 340 pixels wide and 1920 / 15 = 128 high.
    QImage img(kPictureWidth / 15, kPictureHeight / 15, QImage::Format_RGB32);
    img.fill(p.colour);
    QPainter painter(&img);
    painter.setPen(Qt::white);
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPixelSize(34);
    f.setBold(true);
    painter.setFont(f);
    painter.drawText(img.rect().adjusted(16, 0, -16, -30), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(p.title));
    f.setPixelSize(13);
    f.setBold(false);
    painter.setFont(f);
    painter.drawText(img.rect().adjusted(18, 0, -16, -14), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("コード解析アドイン"));
    return img;
  }
  return {};
}

Frm_Start::Frm_Start() : Form(kName) {
  setBorderStyle(0);
  setShowInTaskbar(false);
  auto& timer = add<Timer>(QStringLiteral("FTm_Wait"));
  // Stays off until Run_First_Act has finished the preparation, so no tick can close the window
  // before that.
  timer.setEnabled(false);
  timer.setInterval(200);
  for (const EditionPicture& p : kPictures) {
    // An image control: no border of its own.
    auto& image = add<PictureBox>(QString::fromLatin1(p.control));
    image.setBorderStyle(0);
    image.setVisible(false);
    image.Move(0, 0, kPictureWidth, kPictureHeight);
    image.setPicture(pictureOf(QString::fromLatin1(p.edition)));
  }
  // The window's face: the edition's picture, edge to edge, with no frame of its own.
  auto& shown = add<PictureBox>(QStringLiteral("FPc_Splash"));
  shown.setBorderStyle(0);
  shown.Move(0, 0, kPictureWidth, kPictureHeight);

  Load.connect([this] { Error_Dis_E(QStringLiteral("Frm_Start -> Form_Load"), [this] { Form_Load(); }); });
  // An error of the first activation belongs to the connection, which reports it once the window is gone.
  Activate.connect([this] {
    try {
      Run_First_Act();
    } catch (...) {
      // The exception is stored before the unload, and the unload runs under Ign_Err, so a second
      // failure while closing cannot hide the first.
      pendingError = std::current_exception();
      Ign_Err([this] { Forms::Unload(*this); });
    }
  });
  timer.Tick.connect([this] { Error_Dis_E(QStringLiteral("Frm_Start -> FTm_Wait_Timer"), [this] { FTm_Wait_Timer(); }); });
  Unload.connect([this](int&) { Error_Dis_E(QStringLiteral("Frm_Start -> Form_Unload"), [this] { Form_Unload(); }); });
}

void Frm_Start::Form_Load() {
  using namespace Mod_Main;
  Mod_Entry::Set_Chk_Col(*this, wrappers_);
  Move(Left(), Top(), kPictureWidth, kPictureHeight);
  const bool vb6 = MMn_HstKd == QLatin1String("VB6");
  // The host window is used only outside VB6 and when its handle is known; otherwise the IDE
  // window takes its place.
  qintptr over = vb6 || MMn_HstWH == 0 ? MMn_VBIWH : MMn_HstWH;
  Mod_Form::Mov_Frm_Ctr(hWnd(), over);
  QImage picture;
  for (const EditionPicture& p : kPictures) {
    if (MMn_ProID == QLatin1String(p.edition))
      if (auto* image = find<PictureBox>(QString::fromLatin1(p.control))) picture = image->Picture();
  }
  find<PictureBox>(QStringLiteral("FPc_Splash"))->setPicture(picture);
  // Owned by, and centred over, the host when the programmer is looking at it, else the IDE.
  over = (!vb6 && MMn_HstWH != 0 && win32::GetForegroundWindow() == MMn_HstWH) ? MMn_HstWH : MMn_VBIWH;
  // For a top-level window this index sets the owner, which keeps the splash above that window. If
  // Access is the host but the IDE is in front, the splash is first centred over Access, then
  // owned by the IDE and centred over it.
  win32::SetWindowLong(hWnd(), win32::GWL_HWNDPARENT, over);
  if (over != 0) Mod_Form::Mov_Frm_Ctr(hWnd(), over);
  // The splash control has its picture by now, so the images of the hidden controls can be
  // released. This must stay after the loop that reads them.
  for (const EditionPicture& p : kPictures)
    if (auto* image = find<PictureBox>(QString::fromLatin1(p.control))) image->setPicture(QImage());
}

void Frm_Start::Run_First_Act() {
  VB_PLACE("Frm_Start -> Form_Activate");
  if (activated_) return;
  // Set before DoEvents, which can deliver another activation and enter this method again; the
  // second entry then returns at once.
  activated_ = true;
  activatedAt_ = win32::timeGetTime();
  // Lets the window paint before the preparation, which would otherwise hold up its drawing.
  Refresh();
  win32::DoEvents();
  Mod_Main::MMn_StaEr = Mod_Main::Chk_Ctl_Fdr();
  if (!Mod_Main::MMn_StaEr.isEmpty()) {
    Forms::Unload(*this);
    return;
  }
  if (auto* t = find<Timer>(QStringLiteral("FTm_Wait"))) t->setEnabled(true);
}

void Frm_Start::FTm_Wait_Timer() {
  const qint64 elapsed = qint64(win32::timeGetTime()) - qint64(activatedAt_);
  // The time counts from before the preparation, so a preparation of 2 seconds means closing at
  // the first tick. timeGetTime wraps to 0 after 2^32 ms: a start at 4294967000 and a tick at 200
  // give a negative difference, which closes the window rather than leaving it open.
  if (elapsed >= 1200 || elapsed < 0) {
    if (auto* t = find<Timer>(QStringLiteral("FTm_Wait"))) t->setEnabled(false);
    Forms::Unload(*this);
  }
  win32::DoEvents();
}

void Frm_Start::Form_Unload() {
  Mod_ApiDf::Rls_Win_Top(hWnd());
  wrappers_.clear();
}

void Frm_Start_Register() {
  Forms::Register<Frm_Start>(kName);
  Features::addForm(kName);
}
