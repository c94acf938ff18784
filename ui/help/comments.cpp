#include "ui/help/comments.h"

#include <QApplication>
#include <QPalette>

#include "ui/help/comment_window.h"
#include "ui/help/help_window.h"
#include "ui/shared/window_services.h"

namespace kestro::ui {

namespace {

// A window closed by its close box is hidden at once and deleted a little later; it
// counts as closed from the moment it is hidden.
template <typename Window>
Window* IfOpen(const QPointer<Window>& window) {
  return window != nullptr && window->isVisible() ? window.data() : nullptr;
}

}  // namespace

CommentWindows::CommentWindows(UiState& ui) : ui_(ui) {}

CommentWindows::~CommentWindows() {
  delete comment_.data();
  for (const QPointer<HelpWindow>& window : help_) delete window.data();
}

QSize CommentWindows::FrameExtraEstimate() const { return FrameExtra(ui_.mainWindow.data(), QSize()); }

void CommentWindows::ShowComment() {
  // An open window keeps the topic and language it was loaded with.
  if (CommentWindow* open = IfOpen(comment_)) {
    BringToFront(open);
    return;
  }
  comment_ = new CommentWindow(ui_.CommentTopic, ui_.LanguageIndex, FrameExtraEstimate(), ui_.OpenWebPage);
  comment_->show();
}

void CommentWindows::CloseComment() {
  if (CommentWindow* open = IfOpen(comment_)) open->close();
}

void CommentWindows::ShowHelp() {
  const int language = ui_.LanguageIndex == 1 ? 1 : 0;
  QPointer<HelpWindow>& window = help_[language];
  const bool wasOpen = IfOpen(window) != nullptr;
  if (!wasOpen) window = new HelpWindow(language);
  const QColor background =
      ui_.background.isValid() ? ui_.background : QApplication::palette().color(QPalette::Window);
  const QRect mainOuter = ui_.mainWindow != nullptr ? ui_.mainWindow->frameGeometry() : QRect();
  // A click on another title button shows its page at once.
  window->ShowPage(ui_.HelpTopic, background, mainOuter, FrameExtraEstimate());
  if (wasOpen)
    BringToFront(window);
  else
    window->show();
}

void CommentWindows::CloseHelp(int languageIndex) {
  if (languageIndex < 0 || languageIndex > 1) return;
  if (HelpWindow* open = IfOpen(help_[languageIndex])) open->close();
}

CommentWindow* CommentWindows::commentWindow() const { return IfOpen(comment_); }

HelpWindow* CommentWindows::helpWindow(int languageIndex) const {
  return languageIndex == 0 || languageIndex == 1 ? IfOpen(help_[languageIndex]) : nullptr;
}

}  // namespace kestro::ui
