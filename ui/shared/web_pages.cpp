/*
 * Builds the address of a page from a site and a file name. The site comes from the page's
 * environment variable, else from a default folder shared by the whole process, which
 * SetDefaultPageFolder replaces. Both are read on each call, so a change affects later addresses
 * only.
 */
#include "ui/shared/web_pages.h"

#include <QDir>

namespace kestro::ui {
namespace {

const char* SiteVariable(WebPage page) {
  switch (page) {
    case WebPage::kLibrary: return "KESTRO_LIBRARY_SITE";
    case WebPage::kDownload: return "KESTRO_DOWNLOAD_SITE";
    case WebPage::kFurtherComments: return "KESTRO_COMMENTS_SITE";
  }
  return "";
}

QString& DefaultPageFolder() {
  static QString folder = QStringLiteral("pages");
  return folder;
}

}  // namespace

QString WebPageSite(WebPage page) {
  const QString setting = qEnvironmentVariable(SiteVariable(page)).trimmed();
  // A variable that is unset, empty or only spaces falls back to the default folder.
  return setting.isEmpty() ? DefaultPageFolder() : setting;
}

void SetDefaultPageFolder(const QString& folder) { DefaultPageFolder() = folder; }

QString WebPageAddress(WebPage page, Language language) {
  QString name;
  switch (page) {
    case WebPage::kLibrary: name = QStringLiteral("GetLibrary"); break;
    case WebPage::kDownload: name = QStringLiteral("DownloadGinsberg"); break;
    case WebPage::kFurtherComments: name = QStringLiteral("KestroPlayprob"); break;
  }
  name += language == Language::kEnglish ? QStringLiteral(".HTML") : QStringLiteral(".htm");
  const QString site = WebPageSite(page);
  if (site.contains(QStringLiteral("://"))) return site.endsWith(u'/') ? site + name : site + u'/' + name;
  // A folder: relative to the program folder, which is the current directory.
  return QDir::current().absoluteFilePath(QDir(site).filePath(name));
}

QString NoBrowserMessage(const QString& address, Language language) {
  return (language == Language::kJapanese ? QStringLiteral("ブラウザを起動できませんでした。次のページを開いて下さい: ")
                             : QStringLiteral("No web browser could be started. Please open this page: ")) +
         address;
}

}  // namespace kestro::ui
