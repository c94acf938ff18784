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
  delete help_.english.data();
  delete help_.japanese.data();
}

QSize CommentWindows::FrameExtraEstimate() const { return FrameExtra(ui_.mainWindow.data(), QSize()); }

void CommentWindows::ShowComment() {
  // An open window keeps the topic and language it was loaded with.
  if (CommentWindow* open = IfOpen(comment_)) {
    BringToFront(open);
    return;
  }
  comment_ = new CommentWindow(ui_.commentTopic, ui_.language, FrameExtraEstimate(), ui_.openWebPage);
  comment_->show();
}

void CommentWindows::CloseComment() {
  if (CommentWindow* open = IfOpen(comment_)) open->close();
}

void CommentWindows::ShowHelp() {
  const Language language = ui_.language;
  QPointer<HelpWindow>& window = help_[language];
  const bool wasOpen = IfOpen(window) != nullptr;
  if (!wasOpen) window = new HelpWindow(language);
  const QColor background =
      ui_.background.isValid() ? ui_.background : QApplication::palette().color(QPalette::Window);
  const QRect mainOuter = ui_.mainWindow != nullptr ? ui_.mainWindow->frameGeometry() : QRect();
  // A click on another title button shows its page at once.
  window->ShowPage(ui_.helpTopic, background, mainOuter, FrameExtraEstimate());
  if (wasOpen)
    BringToFront(window);
  else
    window->show();
}

void CommentWindows::CloseHelp(Language language) {
  if (HelpWindow* open = IfOpen(help_[language])) open->close();
}

CommentWindow* CommentWindows::commentWindow() const { return IfOpen(comment_); }

HelpWindow* CommentWindows::helpWindow(Language language) const { return IfOpen(help_[language]); }

}  // namespace kestro::ui
