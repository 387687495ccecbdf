// What the add-in knows of its host: the bound host application and its main window, the host file and project
// names from the IDE caption, module type codes, the module of the window in front, and the product title.
#pragma once

#include <QString>

// The edition's product title (" Trevik for Access VBA " ...), the title of every message and report.
QString Set_Pro_Nam();
