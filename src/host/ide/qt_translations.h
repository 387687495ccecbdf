// Qt's own dialogs and buttons (font and folder pickers, Yes/No/Cancel) speak Japanese, as the rest of the IDE does.
#pragma once

class QCoreApplication;

namespace host {

// Installs Qt's Japanese translations on the application; false when they are not installed on this machine.
bool installQtTranslations(QCoreApplication& app);

}  // namespace host
