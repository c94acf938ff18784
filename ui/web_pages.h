// The web pages the program opens. Each address is a site (a folder, local or on the
// web) and a page file name ending in ".HTML" in English and ".htm" in Japanese.
#pragma once

#include <QString>

namespace kestro::ui {

enum class WebPage {
  kLibrary,           // where to get the deal library: GetLibrary
  kDownload,          // the library download page: DownloadGinsberg
  kFurtherComments,   // further comments on the graphs: KestroPlayprob
};

// Full address of the page in the language (0 English, 1 Japanese).
QString WebPageAddress(WebPage page, int languageIndex);

}  // namespace kestro::ui
