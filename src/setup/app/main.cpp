// Setup: installs the product from the setup media this program is delivered in.
#include "setup/mod_main.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return ModMain::Main(QCoreApplication::applicationDirPath());
}
