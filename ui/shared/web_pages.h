// The web pages the program opens. Each address is a site (a folder, local or on the
// web) and a page file name ending in ".HTML" in English and ".htm" in Japanese.
//
// The sites are settings, read here and nowhere else. By default every page lies in the
// folder "pages" of the program folder; the environment variables KESTRO_LIBRARY_SITE,
// KESTRO_DOWNLOAD_SITE and KESTRO_COMMENTS_SITE replace a site without rebuilding (a
// folder path, relative to the program folder, or an address such as https://host/dir).
#pragma once

#include <QString>

#include "base/interface_language.h"

namespace kestro::ui {

enum class WebPage {
  kLibrary,           // where to get the deal library: GetLibrary
  kDownload,          // the library download page: DownloadGinsberg
  kFurtherComments,   // further comments on the graphs: KestroPlayprob
};

// The site that holds the page (the setting, or the default "pages").
QString WebPageSite(WebPage page);

// Replaces the default "pages" for the rest of the run: an installed program working in
// the user's folder reads the installed pages.
void SetDefaultPageFolder(const QString& folder);

// Full address of the page in the language.
QString WebPageAddress(WebPage page, Language language);

// What every window says when no browser could be started for the address.
QString NoBrowserMessage(const QString& address, Language language);

}  // namespace kestro::ui
