// Qt's own texts (file dialogs, message box buttons, the text boxes' context menus) in Japanese,
// whatever the machine's locale: the user interface is Japanese throughout.
#pragma once

class QCoreApplication;

// Loads Qt's Japanese translation into the application, with the few texts it lacks, and makes
// Japanese the default locale (dates and sizes in the file dialogs follow it; the process's
// environment is left as it is, so the window system reads the captions as they are). False when
// Qt's translation could not be found (Qt's texts then stay in English).
bool installJapaneseTranslations(QCoreApplication& app);
