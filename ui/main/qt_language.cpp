/*
 * Switches the default font and Qt's own translations between English and Japanese. UseQtLanguage
 * keeps its state on the application object, the English font as a property and the translator as
 * a named child, so repeated calls find what earlier ones left. The Japanese font is set before
 * the translations are loaded, so it stays in place even when they are missing and the result is
 * false.
 */
#include "ui/main/qt_language.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include "base/interface_language.h"

namespace kestro::ui {
namespace {

const char kTranslatorName[] = "kestroQtJapanese";
const char kEnglishFontProperty[] = "kestroEnglishFont";

QTranslator* InstalledTranslator() { return qApp->findChild<QTranslator*>(QLatin1String(kTranslatorName)); }

}  // namespace

QString JapaneseDefaultFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP")})
    if (installed.contains(family)) return family;
  return QApplication::font().family();
}

bool UseQtLanguage(Language language) {
  if (qApp == nullptr) return false;
  // The English font is kept the first time, so that English brings it back.
  if (!qApp->property(kEnglishFontProperty).isValid()) qApp->setProperty(kEnglishFontProperty, QApplication::font());
  QTranslator* translator = InstalledTranslator();
  if (language != Language::kJapanese) {
    if (translator != nullptr) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    QApplication::setFont(qApp->property(kEnglishFontProperty).value<QFont>());
    return true;
  }
  // Starts from the kept English font, so only the family changes and the size stays.
  QFont font = qApp->property(kEnglishFontProperty).value<QFont>();
  font.setFamily(JapaneseDefaultFamily());
  QApplication::setFont(font);
  if (translator != nullptr) return true;
  translator = new QTranslator(qApp);
  translator->setObjectName(QLatin1String(kTranslatorName));
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Without this the child would be found by its name next time and taken for an installed
    // translator.
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace kestro::ui
