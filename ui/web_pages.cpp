#include "ui/web_pages.h"

#include <QDir>

namespace kestro::ui {

QString WebPageAddress(WebPage page, int languageIndex) {
  QString name;
  switch (page) {
    case WebPage::kLibrary: name = QStringLiteral("GetLibrary"); break;
    case WebPage::kDownload: name = QStringLiteral("DownloadGinsberg"); break;
    case WebPage::kFurtherComments: name = QStringLiteral("KestroPlayprob"); break;
  }
  name += languageIndex == 0 ? QStringLiteral(".HTML") : QStringLiteral(".htm");
  return QDir::current().filePath(QStringLiteral("pages/") + name);
}

}  // namespace kestro::ui
