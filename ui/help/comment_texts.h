// The fixed texts of the comment window and of the two help windows, English and
// Japanese side by side, exactly as the windows show them.
#pragma once

#include <QString>
#include <QStringList>

#include "base/interface_language.h"
#include "ui/shared/comment_topic.h"

namespace kestro::ui {

inline constexpr int kHelpPageCount = 7;      // one page per point-count option

// The paragraphs of a comment topic in a language. A paragraph may be empty.
QStringList CommentParagraphs(CommentTopic topic, Language language);
// The comment as the text box holds it: every paragraph but the last followed by a
// carriage return and line feed.
QString CommentText(CommentTopic topic, Language language);

// One help page: the caption of its frame and its labels top to bottom. An empty label
// stands for a separator line between two parts of the page.
struct HelpPage {
  QString caption;
  double captionPointSize = 12;
  QStringList labels;
};

// Page 1..7 (the option order) in a language; an empty page for an unknown number.
HelpPage HelpPageText(int page, Language language);

}  // namespace kestro::ui
