// The comment window (one, on the table or a graph) and the two help windows (one per
// language) that explain the point-count options.
#pragma once

#include <QPointer>
#include <QSize>

#include "base/interface_language.h"
#include "ui/shared/ui_state.h"

namespace kestro::ui {

class CommentWindow;
class HelpWindow;

class CommentWindows {
 public:
  explicit CommentWindows(UiState& ui);
  ~CommentWindows();
  CommentWindows(const CommentWindows&) = delete;
  CommentWindows& operator=(const CommentWindows&) = delete;

  // Shows the comment of ui.commentTopic in the current language, or brings an open
  // comment window forward unchanged.
  void ShowComment();
  void CloseComment();
  // Shows the help window of the current language on page ui.helpTopic.
  void ShowHelp();
  // Closes the help window of a language if it is open.
  void CloseHelp(Language language);

  // The open comment window, and the open help window of a language; nullptr when closed.
  CommentWindow* commentWindow() const;
  HelpWindow* helpWindow(Language language) const;

 private:
  // What the window system adds around a client area, judged from the main window.
  QSize FrameExtraEstimate() const;

  UiState& ui_;
  QPointer<CommentWindow> comment_;
  InEachLanguage<QPointer<HelpWindow>> help_;
};

}  // namespace kestro::ui
