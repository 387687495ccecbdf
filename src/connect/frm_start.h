// The splash window: shown while the add-in starts; its first activation prepares the data folder and the
// settings, and it closes itself about 1.2 s later (at once when the preparation failed).
#pragma once

#include "platform/forms/form.h"
#include "ui/framework/control_wrappers.h"

#include <QImage>

#include <exception>

// The splash window.
class Frm_Start : public vb::forms::Form {
 public:
  Frm_Start();

  // The work of the first activation; runs once, whether the window manager activated the window or the
  // connection, tired of waiting, runs it itself.
  void Run_First_Act();
  bool activated() const { return activated_; }

  // The picture of an edition ("VyxAcs" ...); null for an edition without one.
  static QImage pictureOf(const QString& editionId);
  // An error of an activation the window manager ran; the connection raises it again once the window is gone.
  static inline std::exception_ptr pendingError;

 private:
  void Form_Load();
  void FTm_Wait_Timer();
  void Form_Unload();

  Mod_Entry::Wrappers wrappers_;
  bool activated_ = false;
  quint32 activatedAt_ = 0;
};

void Frm_Start_Register();  // registers the splash window with the forms
