// The chart of the window "The hand you hold": the share of the deals in which your
// side takes each number of tricks, a line for each strain.
#pragma once

#include <QChartView>

#include "simulation/partnership_tricks.h"
#include "ui/hand/hand_texts.h"

namespace kestro::ui {

class HandChart : public QChartView {
 public:
  explicit HandChart(QWidget* parent = nullptr);
  // Draws the tally anew, in the texts' language.
  void Show(const simulation::PartnershipTricks& tricks, const HandTexts& texts);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A label at every trick where the plot is wide enough, else at every other.
  void SpaceTrickLabels();
};

}  // namespace kestro::ui
