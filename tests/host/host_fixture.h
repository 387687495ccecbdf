// A host window over a fresh copy of a bundled sample, for the host tests.
#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <gtest/gtest.h>

#include "host/ide/host_options.h"
#include "host/ide/host_window.h"

namespace hosttest {

// Construction does all the work in order: copy, create the window, show it, open the project;
// tests then check opened before reaching into the project through component.
struct SampleHost {
  explicit SampleHost(host::Flavour flavour = host::Flavour::Access) {
    QString error;
    const std::optional<QString> copy =
        host::copySample(QStringLiteral(VYX_SOURCE_DIR "/samples"), flavour, dir.path(), &error);
    // Records a failure without stopping, so construction goes on with an empty path.
    if (!copy) ADD_FAILURE() << error.toStdString();
    path = copy.value_or(QString());
    window = std::make_unique<host::HostWindow>(flavour);
    window->setCloseQuestion([] { return QMessageBox::No; });
    window->show();
    opened = window->openProject(path);
  }
  vbe::VBComponent* component(const QString& name) const {
    return window->project()->VBComponents().Item(name);
  }

  // Declared before window, so it is destroyed after it and the directory outlives the window
  // using it.
  QTemporaryDir dir;
  QString path;
  std::unique_ptr<host::HostWindow> window;
  bool opened = false;
};

}  // namespace hosttest
