#include "ui/table/table_captions.h"

namespace kestro::ui {

void RenameOlderTables(const std::vector<QPointer<TableWindow>>& tables, const QString& caption) {
  const QString numbered = caption + QStringLiteral(" [");
  int taken = 0;
  for (const QPointer<TableWindow>& table : tables)
    if (table != nullptr && table->windowTitle().startsWith(numbered)) ++taken;
  for (const QPointer<TableWindow>& table : tables)
    if (table != nullptr && table->windowTitle() == caption)
      table->setWindowTitle(numbered + QString::number(++taken) + QStringLiteral("]"));
}

}  // namespace kestro::ui
