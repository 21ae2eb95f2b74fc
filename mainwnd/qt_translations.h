#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (standard buttons, file dialogs) in the interface's language, Simplified Chinese,
// from the translations installed with Qt. The translator belongs to the application; null when none
// could be loaded: Qt's texts then stay English.
QTranslator* InstallQtTranslations(QCoreApplication& application);
