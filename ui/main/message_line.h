// The line of the main window that tells the user what went wrong or what the program
// did on its own: scan failures, results moved aside or brought back, a refused deal
// box, no browser. It stays hidden while it has nothing to say. The texts it shows
// stand here, English and Japanese side by side.
#pragma once

#include <QLabel>
#include <QString>
#include <cstdint>
#include <string>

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
QString SetAsideMessage(const SetAside& aside, int language);
// This library's results brought back from their folder.
QString RestoredMessage(const std::string& folder, int language);
// Both moves of a swap back to a library whose results were set aside.
QString SwappedBackMessage(const SetAside& aside, int language);
// The cache of a library scan that never ended was deleted.
QString CutOffCacheMessage(int language);
// What the scan that just ended could not do as usual; empty when all went as usual.
QString ScanNotesMessage(const ScanNotes& notes, int64_t libraryDeals, int language);
QString NothingToScanMessage(const std::string& libraryName, int language);
QString DealBoxRefusedMessage(int language);

}  // namespace kestro::ui
