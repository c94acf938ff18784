// The line of the main window that tells the user what went wrong or what the program
// did on its own: scan failures, results moved aside or brought back, a refused deal
// box, no browser. It stays hidden while it has nothing to say. The texts it shows
// stand here, English and Japanese side by side.
#pragma once

#include <QLabel>
#include <QString>
#include <cstdint>
#include <string>

#include "base/interface_language.h"
#include "scan/run_state.h"

namespace kestro::ui {

class MessageLine : public QLabel {
 public:
  // Built at its place on the window, hidden.
  explicit MessageLine(QWidget* window);

  // Shows the text whole (also as the tool tip); an empty text hides the line.
  void Show(const QString& text);
  // Adds the text after what the line shows, a space between.
  void Append(const QString& text);
};

// Results of another library moved to their folder.
QString SetAsideMessage(const SetAside& aside, Language language);
// This library's results brought back from their folder.
QString RestoredMessage(const std::string& folder, Language language);
// Both moves of a swap back to a library whose results were set aside.
QString SwappedBackMessage(const SetAside& aside, Language language);
// The cache of a library scan that never ended was deleted.
QString CutOffCacheMessage(Language language);
// What the scan that just ended could not do as usual; empty when all went as usual.
QString ScanNotesMessage(const ScanNotes& notes, int64_t libraryDeals, Language language);
QString NothingToScanMessage(const std::string& libraryName, Language language);
QString DealBoxRefusedMessage(Language language);

}  // namespace kestro::ui
