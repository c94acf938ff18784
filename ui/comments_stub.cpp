// Placeholder until the comment and help windows exist.
#include "ui/comments.h"

namespace kestro::ui {

CommentWindows::CommentWindows(UiState& ui) : ui_(ui) {}
CommentWindows::~CommentWindows() = default;
void CommentWindows::ShowComment() {}
void CommentWindows::CloseComment() {}
void CommentWindows::ShowHelp() {}
void CommentWindows::CloseHelp(int) {}

}  // namespace kestro::ui
