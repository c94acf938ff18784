// Table windows are found again by their exact caption, "Table" and the result key, and
// a new scan can build a new one while an older one of the same options stays open.
// Only the newest carries the plain caption; the older ones are renamed "... [1]",
// "... [2]", in the order they were built, so no two windows look the same.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

#include "ui/table/table_window.h"

namespace kestro::ui {

// Renames every open table of this caption, before a new one of the caption is built.
void RenameOlderTables(const std::vector<QPointer<TableWindow>>& tables, const QString& caption);

}  // namespace kestro::ui
